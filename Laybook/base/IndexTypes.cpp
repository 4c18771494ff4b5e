#include "Laybook/base/IndexTypes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"

#include <QCoreApplication>

namespace {

void checkIndex(short value, short lowest)
{
    if (value < lowest)
        KIV_FAIL("Invalid index.");
}

// Postfix step of either index type: 16-bit arithmetic that wraps rather than
// overflows, the new value validated only after it is stored.
template <class Index>
Index postStep(Index& index, short& stored, int delta)
{
    const Index old(index);
    stored = static_cast<short>(static_cast<unsigned short>(stored + delta));
    index.Valide_Index();
    return old;
}

} // namespace

t_0_Based::t_0_Based(short index) : Index(index)
{
    Valide_Index();
}

void t_0_Based::Valide_Index() const
{
    checkIndex(Index, 0);
}

t_1_Based::t_1_Based(short index) : Index(index)
{
    Valide_Index();
}

void t_1_Based::Valide_Index() const
{
    checkIndex(Index, 1);
}

t_0_Based operator++(t_0_Based& i, int)
{
    return postStep(i, i.Index, 1);
}

t_0_Based operator--(t_0_Based& i, int)
{
    return postStep(i, i.Index, -1);
}

t_1_Based operator++(t_1_Based& i, int)
{
    return postStep(i, i.Index, 1);
}

t_1_Based operator--(t_1_Based& i, int)
{
    return postStep(i, i.Index, -1);
}
