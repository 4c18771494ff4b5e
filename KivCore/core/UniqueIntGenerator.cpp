/*
 * Keeps the integers in use as a map from the first integer of each run to the use counts of that
 * run's members. Taking an integer extends a neighbouring run or starts a new one and then closes
 * any gap through joinFollowing; freeing the last use shortens, splits or erases a run. Because
 * runs never touch, the smallest free integer is found from the first run alone.
 */
#include "KivCore/core/UniqueIntGenerator.h"

#include "KivCore/core/Exceptions.h"

#include <iterator>

namespace KivSystem {

UniqueIntGenerator::Runs::const_iterator UniqueIntGenerator::runOf(unsigned int n) const
{
    // upper_bound gives the first run that starts past n, so only the one before it can hold n;
    // its start is at most n, and the unsigned subtraction cannot wrap.
    auto it = mRuns.upper_bound(n);
    if (it == mRuns.begin())
        return mRuns.end();
    --it;
    return n - it->first < it->second.size() ? it : mRuns.end();
}

UniqueIntGenerator::Runs::iterator UniqueIntGenerator::runOf(unsigned int n)
{
    auto it = mRuns.upper_bound(n);
    if (it == mRuns.begin())
        return mRuns.end();
    --it;
    return n - it->first < it->second.size() ? it : mRuns.end();
}

void UniqueIntGenerator::joinFollowing(Runs::iterator run)
{
    auto next = std::next(run);
    if (next != mRuns.end() && next->first == run->first + run->second.size()) {
        run->second.insert(run->second.end(), next->second.begin(), next->second.end());
        mRuns.erase(next);
    }
}

unsigned int UniqueIntGenerator::operator()()
{
    Runs::iterator first = mRuns.begin();
    unsigned int result;
    // When 1 is free it is the answer; otherwise it is the integer just past the first run. With
    // runs 1-2 and 4 the result is 3, and joining leaves the single run 1-4.
    if (first == mRuns.end() || first->first > 1) {
        first = mRuns.emplace(1u, std::vector<std::uint16_t>(1, 1)).first;
        result = 1;
    } else {
        result = unsigned(first->first + first->second.size());
        first->second.push_back(1);
    }
    joinFollowing(first);
    return result;
}

void UniqueIntGenerator::use(unsigned int n)
{
    if (n == 0)
        return;
    auto run = runOf(n);
    if (run != mRuns.end()) {
        auto& count = run->second[n - run->first];
        // Checked before counting, since a 16-bit count would wrap from 65535 to 0.
        if (count >= MaxUses)
            KIV_THROW(AssertionError(invalidOperationText()));
        ++count;
        return;
    }
    auto before = mRuns.upper_bound(n);
    if (before != mRuns.begin() && std::prev(before)->first + std::prev(before)->second.size() == n) {
        run = std::prev(before);
        run->second.push_back(1);
    } else {
        run = mRuns.emplace(n, std::vector<std::uint16_t>(1, 1)).first;
    }
    joinFollowing(run);
}

void UniqueIntGenerator::free(unsigned int n)
{
    if (n == 0)
        return;
    auto run = runOf(n);
    if (run == mRuns.end())
        KIV_THROW(AssertionError(invalidOperationText()));
    auto& counts = run->second;
    const std::size_t index = n - run->first;
    if (--counts[index] != 0)
        return;
    if (counts.size() == 1) {
        mRuns.erase(run);
    } else if (index == 0) {
        // A map key cannot change in place, so the remaining counts are copied out before the
        // erase and stored again under n + 1.
        std::vector<std::uint16_t> rest(counts.begin() + 1, counts.end());
        mRuns.erase(run);
        mRuns.emplace(n + 1, std::move(rest));
    } else if (index + 1 == counts.size()) {
        counts.pop_back();
    } else {
        // Freeing 5 from the run 4-6 leaves 4 in the old run and starts a new one at 6; the tail
        // is copied before resize cuts it off.
        std::vector<std::uint16_t> rest(counts.begin() + std::ptrdiff_t(index) + 1, counts.end());
        counts.resize(index);
        mRuns.emplace(n + 1, std::move(rest));
    }
}

bool UniqueIntGenerator::isUsed(unsigned int n) const
{
    return runOf(n) != mRuns.end();
}

unsigned UniqueIntGenerator::useCount(unsigned int n) const
{
    auto run = runOf(n);
    return run == mRuns.end() ? 0u : run->second[n - run->first];
}

} // namespace KivSystem
