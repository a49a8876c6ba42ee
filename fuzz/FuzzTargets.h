#pragma once

// The entry functions of the fuzz targets: each feeds one input to the readers of one kind of received
// file. Built into libFuzzer programs when QUILLON_FUZZ is on, and run over their seed corpora (the test
// fixtures) by the ordinary test suite. An input a reader refuses with its message is no failure; a
// crash, a sanitizer report or an unexpected exception is.

#include <cstddef>
#include <cstdint>

namespace fuzz {

int Era835Reader(const std::uint8_t *data, std::size_t size);            // the 835 reader and its arrival form
int Acknowledgments(const std::uint8_t *data, std::size_t size);         // 997/TA1 and 27S converters
int ClearinghouseReports(const std::uint8_t *data, std::size_t size);    // EBR, IBR, DPR, RSP converters
int Era835Xml(const std::uint8_t *data, std::size_t size);               // 835 XML document and its text
int TrackerFeeds(const std::uint8_t *data, std::size_t size);            // the claim tracker's readers
int Rejections(const std::uint8_t *data, std::size_t size);              // the rejection posting's readers

}  // namespace fuzz
