/*
 * An empty test that passes once the audio header compiles.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"

TEST(Audio, Builds) {}
