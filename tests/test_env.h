/* test_env.h
 *     The process environment and the installation paths read from it, kept
 *     for one test: a test that sets variables or runs the viewer's mapping of
 *     them leaves the program as it found them, the paths read again; one
 *     variable, or the installation folder, set for a scope. */
#pragma once

#include "gen.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

struct test_env_keep {
    std::vector<std::string> vars;
    test_env_keep()
    {
        for (char **e = environ; e && *e; e++)
            vars.emplace_back(*e);
    }
    ~test_env_keep()
    {
        std::vector<std::string> now;
        for (char **e = environ; e && *e; e++)
            now.emplace_back(*e);
        for (const std::string &v : now)
            unsetenv(v.substr(0, v.find('=')).c_str());
        for (const std::string &v : vars) {
            const size_t eq = v.find('=');
            setenv(v.substr(0, eq).c_str(), v.c_str() + eq + 1, 1);
        }
        gen__kavro_reset();
    }
    test_env_keep(const test_env_keep &) = delete;
    test_env_keep &operator=(const test_env_keep &) = delete;
};

/* An environment variable set for a scope and given back its value (or
 * removed) when the scope ends, whichever way the test leaves it. */
struct test_env_setting {
    std::string name, old;
    bool had = false;
    test_env_setting(const char *n, const std::string &value) : name(n)
    {
        const char *v = std::getenv(n);
        had = v != nullptr;
        old = v ? v : "";
        setenv(n, value.c_str(), 1);
    }
    ~test_env_setting()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    test_env_setting(const test_env_setting &) = delete;
    test_env_setting &operator=(const test_env_setting &) = delete;
};

/* The installation folder (CORSANE_EDIR) pointed at dir for a scope and the
 * installation paths read afresh; after it the folder of before (or none),
 * read afresh again. status: what pointing it there gave. */
struct test_edir_setting {
    std::string old;
    bool had = false;
    int status = E_OK;
    explicit test_edir_setting(const std::string &dir)
    {
        const char *e = std::getenv("CORSANE_EDIR");
        had = e != nullptr;
        old = e ? e : "";
        status = gen__kavro_set_epath(dir.c_str());
        gen__kavro_reset();
    }
    ~test_edir_setting()
    {
        if (had)
            gen__kavro_set_epath(old.c_str());
        else
            unsetenv("CORSANE_EDIR");
        gen__kavro_reset();
    }
    test_edir_setting(const test_edir_setting &) = delete;
    test_edir_setting &operator=(const test_edir_setting &) = delete;
};

/* Death tests of one test in a fresh run of the program ("threadsafe" style)
 * rather than a fork of this process, which may hold a viewer another suite
 * started; the style of before comes back after the test. */
#include <gtest/gtest.h>

struct test_fresh_death {
    std::string style = GTEST_FLAG_GET(death_test_style);
    test_fresh_death() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    ~test_fresh_death() { GTEST_FLAG_SET(death_test_style, style); }
    test_fresh_death(const test_fresh_death &) = delete;
    test_fresh_death &operator=(const test_fresh_death &) = delete;
};

/* A folder a death test's statement and its fresh run share: the run repeats
 * the test's body, so the folder is named by the parent program's process id
 * (the parent makes and removes it). */
#include <filesystem>

struct test_death_dir {
    std::string path;
    bool owner;
    explicit test_death_dir(const char *stem)
    {
        owner = GTEST_FLAG_GET(internal_run_death_test).empty();
        path = std::string("/tmp/") + stem + "_" + std::to_string(owner ? getpid() : getppid());
        if (owner)
            std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    ~test_death_dir()
    {
        std::error_code ec;
        if (owner)
            std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string &leaf) const { return path + "/" + leaf; }
    test_death_dir(const test_death_dir &) = delete;
    test_death_dir &operator=(const test_death_dir &) = delete;
};
