/*
 * Turns a failed dereference into a MissingReference whose text tells a destroyed object from a
 * handle that names nothing.
 */
#include "platform/core/ref.h"

namespace kestrel {

void throwMissing(const char* typeName, bool wasSet) {
  if (wasSet) {
    throw MissingReference(std::string("MissingReferenceException: the ") + typeName +
                           " has been destroyed but is still being accessed");
  }
  throw MissingReference(std::string("UnassignedReferenceException: a ") + typeName +
                         " reference has not been assigned");
}

}  // namespace kestrel
