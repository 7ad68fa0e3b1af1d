#pragma once

#include "extract/ContainerReader.h"

// An Office Open XML file locked with a password is not a zip but a
// compound file (the container of the old binary Office formats) whose
// directory holds the encrypted zip as the stream "EncryptedPackage".
// True when input's directory, read within bounds, names that stream; any
// other compound file, or one whose directory cannot be followed, is false.
bool HoldsEncryptedPackage(const ContainerInput& input);
