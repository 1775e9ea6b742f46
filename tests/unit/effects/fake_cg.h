// A recording stand-in for the per-driver shader services, and programs with chosen names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "IrrCg.h"

struct SSend
{
    std::string name;  //!< "" for a set on an empty handle
    int count;         //!< 1, 3 or 16 floats
    std::vector<float> values;
};

class FakeCgServices : public IrrCg::ICgServices
{
public:
    irr::video::E_DRIVER_TYPE driverType = irr::video::EDT_OPENGL;
    std::vector<std::string> profiles = {"arbvp1", "arbfp1", "glslv", "glslf"};
    std::vector<SSend> sends;

    irr::video::E_DRIVER_TYPE getDriverType() const override { return driverType; }
    bool isProfileSupported(const char* profile) const override
    {
        for (const std::string& p : profiles)
            if (p == profile)
                return true;
        return false;
    }
    void setParameter1f(CGparameter p, float v) override { sends.push_back({cgGetParameterName(p), 1, {v}}); }
    void setParameter3f(CGparameter p, float x, float y, float z) override
    {
        sends.push_back({cgGetParameterName(p), 3, {x, y, z}});
    }
    void setMatrix(CGparameter p, const irr::core::matrix4& m) override
    {
        sends.push_back({cgGetParameterName(p), 16, std::vector<float>(m.pointer(), m.pointer() + 16)});
    }

    //! Names of the sends in order ("" for empty handles).
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const SSend& s : sends)
            out.push_back(s.name);
        return out;
    }
    //! The sends to one name.
    std::vector<SSend> to(const std::string& name) const
    {
        std::vector<SSend> out;
        for (const SSend& s : sends)
            if (s.name == name)
                out.push_back(s);
        return out;
    }
};

inline void FillProgram(CgProgramRecord& program, std::initializer_list<const char*> names)
{
    cgClearProgramParameters(&program);
    for (const char* n : names)
        cgAddProgramParameter(&program, n);
}
