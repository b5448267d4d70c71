/* fuzz_members.cpp
 *     The member names an archive listing gives, checked before anything is unpacked. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string listing((const char *)data, size);
    return gen__fs_check_members(listing.c_str(), "fuzz.tgz");
}
