/*
 * Requires the lab first, then sets up gmock and runs the tests.
 */
#include <gmock/gmock.h>

#include "lab/Lab.h"

int main(int argc, char** argv) {
    lab::RequireLab();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
