#pragma once

// What a pooled object may offer. The pool itself works on plain game objects and never asks
// for it; objects that want to know their group and id implement it.
class IPoolableObject {
public:
    virtual ~IPoolableObject() = default;
    virtual int GroupID() const = 0;
    virtual int ID() const = 0;
    virtual void Reset() = 0;
};
