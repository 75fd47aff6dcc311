// vtt2srt INPUT OUTPUT_FOLDER: converts one WebVTT file into OUTPUT_FOLDER/<name>.srt. Exits 0 on success,
// 1 with the failure's message on standard error, 2 on wrong usage.
#include <cstdio>
#include <exception>

#include "app/playback/WebvttSubripConverter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        VttSrtConverter::Core::WebvttSubripConverter::ConvertToSubrip(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
