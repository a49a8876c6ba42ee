#pragma once

#include <array>
#include <string_view>

namespace x12 {

// A practice-software provider specialty code and the provider taxonomy code it maps to
// (empty where the specialty has none).
struct SpecialtyTaxonomy {
    std::string_view specialty;
    std::string_view taxonomy;
};

// The specialty-to-taxonomy table, in its order (a lookup takes the first match).
extern const std::array<SpecialtyTaxonomy, 101> SpecialtyTaxonomyTable;

}  // namespace x12
