/*
 * Counts the allocations made through the global operator new while armed and makes one chosen
 * allocation throw. The four new forms below share Allocate and take their memory from malloc, so
 * the delete forms hand it to free. A caller arms it, runs the code under test, disarms it and
 * then asks whether the failure was reached.
 */
#include "AllocationSeam.h"

#include <cstdlib>
#include <new>

namespace robust::allocation {
namespace {

// One thread makes every call into the plug-in; the client runs in its own process.
bool armed = false;
bool failed = false;
std::size_t counted = 0;
std::size_t planned = 0;

void* Allocate(std::size_t size) {
  // The count moves on even when this throws, so only one allocation fails: with planned at 2, the
  // third throws and the fourth succeeds.
  if (armed && counted++ == planned) {
    failed = true;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhausted memory.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

} // namespace

void Arm(std::size_t failing) {
  planned = failing;
  counted = 0;
  failed = false;
  armed = true;
}

std::size_t Disarm() {
  armed = false;
  return counted;
}

bool Failed() {
  return failed;
}

} // namespace robust::allocation

void* operator new(std::size_t size) {
  return robust::allocation::Allocate(size);
}

void* operator new[](std::size_t size) {
  return robust::allocation::Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return robust::allocation::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return robust::allocation::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete[](void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
