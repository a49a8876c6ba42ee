#pragma once

// Marks a function of the dial-up library's interface as exported. libquillondu.so is built with
// hidden visibility and keeps the static layers inside it private, so only the extern "C" functions
// declared with this mark (in the library's public header) are visible to a program that loads it.
#define QUILLONDU_EXPORT __attribute__((visibility("default")))
