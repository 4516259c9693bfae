// Container helpers shared by the engine and the game.
#pragma once
#include <algorithm>
#include <iterator>

namespace engine {

// Whether the list holds the value. In a list of Ref<T> an entry matches the object it still
// points at, so a reference to a destroyed object matches nullptr.
template <class List, class Value>
bool Holds(const List& list, const Value& value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

}  // namespace engine
