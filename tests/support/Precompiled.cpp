// The source of the targets that build the precompiled header shared by the
// Qt tests of a folder: the header is all they are for.
