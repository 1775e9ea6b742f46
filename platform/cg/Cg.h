// The shader runtime's program and parameter handles, as the shader effects use them.
//
// A program is one stage (vertex or fragment) of a shader material. It lists the uniform
// parameters that its stage uses; a parameter handle names one of them. The material layer
// (IrrCg.h) fills a program's list from the linked GLSL program the first time the material is
// drawn; tests fill it by hand. Handles stay valid as long as their program: the material's
// renderer owns both. Looking a name up allocates nothing.
#pragma once

//! Kinds of program source and parameter-setting modes.
enum CGenum
{
    CG_SOURCE = 1,                        //!< the program files hold source text
    CG_OBJECT = 2,                        //!< precompiled programs (not supported here)
    CG_IMMEDIATE_PARAMETER_SETTING = 10,  //!< a value set is in effect for the next draw
    CG_DEFERRED_PARAMETER_SETTING = 11
};

//! Program stage.
enum ECgStage
{
    ECS_VERTEX = 0,
    ECS_FRAGMENT = 1
};

//! One uniform parameter of a program.
struct CgParameterRecord
{
    static constexpr int NAME_SIZE = 64;
    char name[NAME_SIZE];
    int glType;    //!< GL type of the uniform (0 when unknown, as in tests)
    int location;  //!< GL location (-1 when unknown)
};

//! One stage of a material: its parameters.
struct CgProgramRecord
{
    static constexpr int MAX_PARAMETERS = 48;
    ECgStage stage = ECS_VERTEX;
    int count = 0;
    CgParameterRecord parameters[MAX_PARAMETERS];
};

typedef CgProgramRecord* CGprogram;
typedef CgParameterRecord* CGparameter;
typedef void* CGeffect;  //!< not used by this layer; always null
typedef void* CGpass;    //!< not used by this layer; always null

//! The parameter of that name, or null when the program lacks it (or the program is null).
CGparameter cgGetNamedParameter(CGprogram program, const char* name);
//! The parameter's name ("" for a null handle).
const char* cgGetParameterName(CGparameter parameter);
//! Adds a parameter to a program's list; false when the list is full, the name is too long
//! or already listed. Used by the material layer and by tests.
bool cgAddProgramParameter(CGprogram program, const char* name, int glType = 0, int location = -1);
//! Empties a program's list.
void cgClearProgramParameters(CGprogram program);
