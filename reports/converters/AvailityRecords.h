#pragma once

#include <cstddef>

// Fields shared by the batch reports of the Availity clearinghouse (EBR and IBR): the message record and
// the width its text is wrapped at.
namespace reports::availity {

namespace message {
constexpr int kSource = 1, kCodeA = 2, kCodeB = 3, kText = 4, kLoop = 5, kSegment = 6, kElement = 7;
}

constexpr std::size_t kMessageWidth = 85;

}  // namespace reports::availity
