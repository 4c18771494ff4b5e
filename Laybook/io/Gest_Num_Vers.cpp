/*
 * Gives the version number each program code writes to its files, and judges whether a number read
 * back is acceptable. Tables of inclusive ranges decide for versions below kVersionOuverte; from
 * there on the number passes without a table. Both entry points end in echecVersion for a code
 * they do not serve.
 */
#include "Laybook/io/Gest_Num_Vers.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

// Every version from this one on is accepted.
constexpr short kVersionOuverte = 4800;

struct Plage
{
    short premiere;
    short derniere;
};

// Versions below kVersionOuverte that each program wrote, as inclusive ranges.
constexpr Plage kVersionsPatronage[] = {
    {100, 101}, {150, 150}, {170, 170}, {180, 181}, {190, 190}, {195, 195}, {200, 200},   {250, 250},
    {270, 270}, {300, 300}, {310, 310}, {350, 350}, {370, 370}, {390, 404}, {4000, 4000}, {4100, 4102},
    {4200, 4200}, {4500, 4500}, {4590, 4591}, {4600, 4600}, {4700, 4700}};
constexpr Plage kVersionsPlacement[] = {
    {100, 100}, {200, 200}, {250, 250}, {270, 270}, {300, 300}, {310, 310},   {350, 351},
    {370, 370}, {390, 391}, {394, 396}, {399, 404}, {4000, 4000}, {4101, 4102}, {4150, 4150},
    {4200, 4200}, {4500, 4500}, {4590, 4591}, {4600, 4600}, {4700, 4700}};
constexpr Plage kVersionsDigitalisation[] = {
    {100, 100}, {170, 170}, {300, 300}, {310, 310}, {320, 326}, {350, 351}, {370, 371},
    {391, 399}, {4000, 4000}, {4200, 4200}, {4600, 4601}, {4700, 4701}};
constexpr Plage kVersionsCinq[] = {{4200, 4201}, {4600, 4601}, {4700, 4701}};

// Marked noreturn so that callers may end on it without returning a value.
[[noreturn]] void echecVersion()
{
    KIV_FAIL("Get No. version fail.");
}

// Looks at the ranges one by one, so their order is free, and N follows the table when a row is
// added.
template <std::size_t N>
bool dansPlages(Plage const (&plages)[N], short version)
{
    return std::any_of(std::begin(plages), std::end(plages),
                       [version](Plage const& p) { return p.premiere <= version && version <= p.derniere; });
}

} // namespace

short t_Gest_Num_Vers::Get_Numero_Version(e_Applications_KIV application)
{
    switch (application) {
    case e_App_Patronage:
    case e_App_Placement:
    case e_App_Trace:
        return 5000;
    case e_App_Digitalisation:
    case e_App_Cinq:
        return 4800;
    }
    echecVersion();
}

// For e_App_Placement, 397 falls between {394, 396} and {399, 404} and is refused, while 399
// passes. A negative number matches no range.
bool t_Gest_Num_Vers::Valide_Num_Vers(e_Applications_KIV application, short version)
{
    bool ancienne = false;
    switch (application) {
    case e_App_Patronage:
        ancienne = dansPlages(kVersionsPatronage, version);
        break;
    case e_App_Placement:
        ancienne = dansPlages(kVersionsPlacement, version);
        break;
    case e_App_Digitalisation:
        ancienne = dansPlages(kVersionsDigitalisation, version);
        break;
    case e_App_Cinq:
        ancienne = dansPlages(kVersionsCinq, version);
        break;
    // Refused here although Get_Numero_Version answers 5000 for it.
    case e_App_Trace:
    default:
        echecVersion();
    }
    // There is no upper bound: a version above the one written today passes too.
    return version >= kVersionOuverte || ancienne;
}
