// The exit codes of language_host. None is 0, which is also how a program that dies of an exception may end.
#pragma once

constexpr int kLanguageHostFoundIt = 10;
constexpr int kLanguageHostFoundNone = 11;
constexpr int kLanguageHostMisused = 12;
