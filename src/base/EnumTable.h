#pragma once

#include <array>
#include <cstddef>

namespace qelvaro {

// The enums that key the program's tables list their values 0, 1, 2 ... and end with a Count
// enumerator, so that a count cannot fall out of step with its list.
template <typename Enum>
inline constexpr int enumCount = int(Enum::Count);

// Every value of Enum in order, for a loop that goes through the enum rather than a plain number.
template <typename Enum>
constexpr std::array<Enum, enumCount<Enum>> enumValues()
{
    std::array<Enum, enumCount<Enum>> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = Enum(i);
    return values;
}

// Whether a table has exactly one row per value of Enum, row i naming value i in its member slot.
// A value added without its row leaves a value-initialised row at the end, naming value 0, so a
// static_assert on this fails for it as for a row out of order.
template <typename Enum, typename Row, std::size_t N>
constexpr bool oneRowPerValue(const std::array<Row, N>& rows, Enum Row::*slot)
{
    if (N != std::size_t(enumCount<Enum>))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].*slot != Enum(i))
            return false;
    return true;
}

// Whether an order of N places names each of 0..N-1 (as a number or an enum value) exactly once.
template <typename T, std::size_t N>
constexpr bool eachPlaceOnce(const std::array<T, N>& order)
{
    std::array<bool, N> seen{};
    for (const T& value : order) {
        const auto place = std::size_t(value);
        if (place >= N || seen[place])
            return false;
        seen[place] = true;
    }
    return true;
}

// One element per value of Enum, reached by that value only, never by a plain number.
template <typename Enum, typename T>
class EnumArray {
public:
    T& operator[](Enum value) { return m_items.at(std::size_t(value)); }
    const T& operator[](Enum value) const { return m_items.at(std::size_t(value)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const EnumArray&) const = default;

private:
    std::array<T, enumCount<Enum>> m_items{};
};

}  // namespace qelvaro
