#pragma once

// One lock per plug-in instance around the engine: a critical section on Windows, a
// mutex in the Mac form. Not recursive use: take it once per call chain. Creation may
// allocate; lock and unlock do not. EngineLock::Scope takes it for one scope.
class EngineLock
{
public:
    EngineLock();
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    void lock();
    void unlock();

    class Scope
    {
    public:
        explicit Scope(EngineLock& l) : held(l) { held.lock(); }
        ~Scope() { held.unlock(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EngineLock& held;
    };

private:
    struct Native;
    Native* native = nullptr;
};
