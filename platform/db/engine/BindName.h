#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::db::engine {

// The name of a bind as the caller wrote it (":EMPRESA", "id", "1", or empty), held in place:
// Oracle's names have at most 30 characters, so making one copies a few bytes and allocates
// nothing (a longer one goes to the heap). Reads as a string_view or a std::string.
class BindName {
public:
    BindName() { Clear(); }
    // Inlined so that the length of a literal is known where the name is made.
    [[gnu::always_inline]] BindName(const char* text) : BindName(std::string_view(text)) {}
    BindName(const std::string& text) : BindName(std::string_view(text)) {}
    [[gnu::always_inline]] BindName(std::string_view text) { Assign(text.data(), text.size()); }
    BindName(const BindName& other) { Assign(other.data(), other.size_); }
    BindName(BindName&& other) noexcept { Take(other); }
    BindName& operator=(const BindName& other)
    {
        if (this != &other) {
            Release();
            Assign(other.data(), other.size_);
        }
        return *this;
    }
    BindName& operator=(BindName&& other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    [[gnu::always_inline]] ~BindName() { Release(); }

    const char* data() const { return size_ > kInline ? heap_ : inline_; }
    // Ends in a NUL, as std::string's does.
    const char* c_str() const { return data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view View() const { return {data(), size_}; }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }

    // Byte for byte, as the std::string it stands for compares.
    friend bool operator==(const BindName& a, const BindName& b)
    {
        if (a.size_ != b.size_)
            return false;
        if (a.size_ > kInline)
            return a.View() == b.View();
        // names held in place are zero past their end to the next eight bytes: compared eight at a time,
        // a name of up to seven letters in one word
        if (a.size_ < 8)
            return Word(a, 0) == Word(b, 0);
        for (std::size_t i = 0; i <= a.size_; i += 8)
            if (Word(a, i) != Word(b, i))
                return false;
        return true;
    }
    friend bool operator==(const BindName& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const BindName& a, const char* b) { return a.View() == std::string_view(b); }
    friend bool operator==(const BindName& a, const std::string& b) { return a.View() == std::string_view(b); }
    template <typename Stream>
    friend Stream& operator<<(Stream& out, const BindName& name)
    {
        out << name.View();
        return out;
    }

private:
    static constexpr std::size_t kInline = 31;

    // The eight bytes of a name held in place from offset.
    static std::uint64_t Word(const BindName& name, std::size_t offset)
    {
        std::uint64_t word;
        std::memcpy(&word, name.inline_ + offset, 8);
        return word;
    }

    void Clear()
    {
        size_ = 0;
        std::memset(inline_, 0, 8);
    }
    [[gnu::always_inline]] void Assign(const char* text, std::size_t size)
    {
        if (size > kInline)
            return AssignLong(text, size);
        size_ = static_cast<std::uint32_t>(size);
        std::memset(inline_, 0, (size / 8 + 1) * 8);
        std::memcpy(inline_, text, size);
    }
    void AssignLong(const char* text, std::size_t size);
    void Take(BindName& other) noexcept
    {
        size_ = other.size_;
        if (size_ > kInline)
            heap_ = other.heap_;
        else
            std::memcpy(inline_, other.inline_, sizeof inline_);
        other.Clear();
    }
    [[gnu::always_inline]] void Release()
    {
        if (size_ > kInline)
            delete[] heap_;
        size_ = 0;
    }

    std::uint32_t size_ = 0;
    union {
        char inline_[kInline + 1];
        char* heap_;
    };
};

}
