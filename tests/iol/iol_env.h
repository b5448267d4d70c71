/* iol_env.h
 *     An environment variable set for a scope and given back its value (or
 *     removed) when the scope ends, whichever way the test leaves it. */
#ifndef JOX_TESTS_IOL_ENV_H
#define JOX_TESTS_IOL_ENV_H

#include <cstdlib>
#include <string>

namespace iol_test
{

struct env_setting {
    std::string name, old;
    bool had = false;
    env_setting(const char *n, const char *value) : name(n)
    {
        const char *v = std::getenv(n);
        had = v != nullptr;
        old = v ? v : "";
        setenv(n, value, 1);
    }
    ~env_setting()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    env_setting(const env_setting &) = delete;
    env_setting &operator=(const env_setting &) = delete;
};

} // namespace iol_test

#endif
