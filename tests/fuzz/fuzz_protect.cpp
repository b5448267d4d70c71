/* fuzz_protect.cpp
 *     A protected file: enciphered and compressed, read back into its text. */
#include "fuzz_reader.h"

#include "iol_corsane_files.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/chk/c1/hdr_p", data, size);
    char *text = nullptr;
    int len = 0;
    bool found = false;
    int status = iol__corsane_read_crypt_file(1, IOL_CRYPT_COMPRESS, 0, path.c_str(), &text, &len, &found);
    if (text != nullptr)
        GEN_FREE(text);
    return status;
}
