// Builds the standard data package from its sources: stddata <source folder> <package.zip>.
// A source that breaks a rule of the data fails the build with the list of what is wrong.
#include "StdData.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data/standard> <package.zip>\n", argv[0]);
        return 2;
    }
    stddata::Package package;
    std::vector<std::string> problems;
    if (!stddata::build(argv[1], &package, &problems)) {
        for (const std::string& p : problems)
            std::fprintf(stderr, "stddata: %s\n", p.c_str());
        std::fprintf(stderr, "stddata: %zu problem(s) in the standard data; no package written\n", problems.size());
        return 1;
    }
    std::string error;
    if (!stddata::writeZip(package, argv[2], &error)) {
        std::fprintf(stderr, "stddata: %s\n", error.c_str());
        return 1;
    }
    for (const auto& [kind, count] : package.counts)
        std::printf("%s: %d\n", kind.c_str(), count);
    return 0;
}
