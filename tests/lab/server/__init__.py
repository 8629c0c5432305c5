"""The Linux side of the lab: its network, its printers, and the port through which tests control them."""
