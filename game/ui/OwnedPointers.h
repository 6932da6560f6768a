#pragma once
// Deleting what a screen owns through plain pointers and clearing them, so
// that an Unload may run twice.

#include <array>
#include <cstddef>

template <typename T>
void drop(T*& object) {
    delete object;
    object = nullptr;
}

template <typename T, size_t N>
void dropAll(std::array<T*, N>& objects) {
    for (T*& object : objects) drop(object);
}
