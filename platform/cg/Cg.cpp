/*
 * Keeps a program's parameters in a fixed array with a running count; handles point straight into
 * that array, and lookup is a linear search by exact name.
 */
#include "Cg.h"

#include <cstring>

CGparameter cgGetNamedParameter(CGprogram program, const char* name)
{
    if (!program || !name)
        return nullptr;
    for (int i = 0; i < program->count; ++i)
        if (std::strcmp(program->parameters[i].name, name) == 0)
            return &program->parameters[i];
    return nullptr;
}

const char* cgGetParameterName(CGparameter parameter)
{
    return parameter ? parameter->name : "";
}

bool cgAddProgramParameter(CGprogram program, const char* name, int glType, int location)
{
    if (!program || !name || program->count >= CgProgramRecord::MAX_PARAMETERS)
        return false;
    // A name may have 1 to 63 characters, so the copy below fits with its terminating zero.
    const size_t length = std::strlen(name);
    if (length == 0 || length >= static_cast<size_t>(CgParameterRecord::NAME_SIZE))
        return false;
    if (cgGetNamedParameter(program, name))
        return false;
    CgParameterRecord& p = program->parameters[program->count++];
    std::memcpy(p.name, name, length + 1);
    p.glType = glType;
    p.location = location;
    return true;
}

void cgClearProgramParameters(CGprogram program)
{
    // The records keep their bytes; a zero count hides them from lookup until later adds overwrite
    // them.
    if (program)
        program->count = 0;
}
