#pragma once
// The last step of the program's OpenAL use.

namespace kiln {

// Takes the current OpenAL context and its device, makes no context current,
// destroys the context and then closes the device. The sound manager
// normally closed its output already (its destruction tears down the context
// it opened), and then there is nothing left to do: only a context that is
// still current is torn down, so nothing is destroyed or closed twice.
// Answers whether a context was torn down.
bool releaseCurrentOpenALContext();

}  // namespace kiln
