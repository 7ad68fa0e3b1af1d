#pragma once

// Polymorphic base of everything that travels as a broadcast hint (the update
// hint and the archive).
class CObject
{
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;
};
