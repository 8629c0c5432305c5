/* The smallest host: loads Scoutwin.dll and calls it. */
#include <scoutwin.h>
#include <stdio.h>

int main(void) {
    HGLOBAL nothing = NULL;
    printf("Scoutwin.dll is loaded; FreeData answers %d for an empty variable.\n", FreeData(&nothing));
    return 0;
}
