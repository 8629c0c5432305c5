# What a product may want to choose when it builds the library. Change one with `cmake --preset release -DNAME=VALUE`.

set(SCOUTWIN_FLAVOUR "release" CACHE STRING "release, checked, native or fuzz; the presets set it")

# Each is 16 bytes as hexadecimal digits. What was stored under one value cannot be read under another.
set(SCOUTWIN_CRYPTO_IV "000102030405060708090A0B0C0D0E0F" CACHE STRING
    "The one IV of the crypto sessions, under which the stored SNMP settings are encrypted")
set(SCOUTWIN_KEY_STORE_KEY "7B3E91C4D8025FA6E14C6B9730AD85F2" CACHE STRING "The AES key of the key-store file")

# Settings that were stored under one key can be read only with the same key.
set(SCOUTWIN_SNMP_SETTINGS_KEY "3a7c19e05b82d46f0c9e27b1d5a6f384"
    CACHE STRING "The AES-128 key of the stored SNMPv3 user and pass phrases, as 32 hexadecimal digits")
