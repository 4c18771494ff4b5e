#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace KivSystem {

// Hands out the smallest positive integer not in use and counts uses. Integers in
// use are kept as runs of consecutive integers; two runs never touch and 0 is
// never in use.
class UniqueIntGenerator
{
public:
    static constexpr unsigned MaxUses = 65535;

    unsigned int operator()();
    // Adds one use (0 is ignored). Throws AssertionError past MaxUses uses.
    void use(unsigned int n);
    // Removes one use (0 is ignored). Throws AssertionError when n is not in use.
    void free(unsigned int n);

    bool isUsed(unsigned int n) const;
    unsigned useCount(unsigned int n) const;

private:
    typedef std::map<std::uint32_t, std::vector<std::uint16_t>> Runs;

    // The run that holds n, or end().
    Runs::iterator runOf(unsigned int n);
    Runs::const_iterator runOf(unsigned int n) const;
    void joinFollowing(Runs::iterator run);

    Runs mRuns;
};

} // namespace KivSystem
