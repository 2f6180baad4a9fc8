/*
 * Copies names too long to be held in place to the heap, with a closing NUL.
 */
#include "platform/db/engine/BindName.h"

#include <limits>
#include <stdexcept>

namespace platform::db::engine {

void BindName::AssignLong(const char* text, std::size_t size)
{
    // size_ has 32 bits and could not hold more.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("nome de parâmetro longo demais");
    heap_ = new char[size + 1];
    std::memcpy(heap_, text, size);
    heap_[size] = '\0';
    size_ = static_cast<std::uint32_t>(size);
}

}
