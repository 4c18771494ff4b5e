// Stands in for the updater program in the tests: writes its arguments, one a
// line, to the file named by KIV_UPDATER_STUB_RECORD and ends. The record appears
// whole or not at all.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const char* record = std::getenv("KIV_UPDATER_STUB_RECORD");
    if (!record || !*record)
        return 2;
    const std::string partial = std::string(record) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
        if (!out)
            return 1;
    }
    return std::rename(partial.c_str(), record) == 0 ? 0 : 1;
}
