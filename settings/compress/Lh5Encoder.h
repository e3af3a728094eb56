#pragma once
// The encoder of the container's method 4 ("LH5"). For every position it
// finds the longest earlier string within the last 8192 bytes (3 to 256
// bytes), chooses between literal and match with a one-position lookahead,
// and hands the items to TLh5BlockWriter.
//
// Matches are found in a Patricia tree (compressed suffix trie) over the
// strings that start at the last 8192 positions. Inner nodes come from a free
// list, leaves are the positions themselves, and the children of a node are
// found through one hash table keyed by the node and the first byte of the
// child's edge. Each inner node keeps the most recent position through it;
// a flag defers carrying that position up to the node's ancestors until the
// search passes them again. Which of several equal matches is kept, when the
// buffer slides and what lies behind the end of the input all shape the
// stream, so they follow one fixed order.

#include "settings/compress/CoderEngine.h"

// Codes the engine's whole input; writes nothing for an empty input.
void Lh5Encode(TCoderEngine& engine);
