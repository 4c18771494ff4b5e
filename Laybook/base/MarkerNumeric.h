#pragma once

// Numeric conventions of the pattern and marker layers. Every tolerance test is
// strict: a difference equal to the tolerance counts as a difference.

#include <cstdint>

// The library tolerance for reals compared with zero or with each other.
constexpr double kToleranceKIV = 0.00001;

// The measure of touching: outlines that come no nearer than this into each other
// only touch. Pieces are laid side by side less exactly than the library tolerance.
// A placed piece's angle is saved as a float (24 bits, half a unit is up to 2.4e-7
// radians), so at 100 cm from its centre a point read back may lie 2.4e-5 from where
// it was laid, and two neighbours rounded towards each other meet twice as deep; the
// turns and moves that lay a piece against another end up to 6e-5 inside it. The
// overlap marks call touching what lies no deeper than this, and the outline the
// estimator nests stays near enough to the piece's that two such neighbours do too.
// It is also the model's tolerance for equal points.
constexpr double kDistanceContact = 0.0001;

bool Egal_Zero(double const& x, double tol);
bool Egal_Zero_Flou(double const& x, double const& tol);
bool Egal_Zero_KIV(double const& x);
bool Sont_Egaux(double a, double b);
// a clearly greater than b.
bool Plus_Grand_KIV(double const& a, double const& b);
// a greater than b, or equal to it within the library tolerance.
bool Plus_Grand_Ou_Egal_KIV(double const& a, double const& b);
// x strictly past a and at most at b, whichever way a and b run; false when a == b.
bool Milieu(double x, double a, double b);

// The tolerance of the closed interval [0, 1] of curve parameters: 0.001 unless
// changed. It is process-wide and unguarded; set it, if at all, before geometry runs.
double GeomToleranceIntervalleZeroUn();
void Set_GeomToleranceIntervalleZeroUn(double tolerance);
bool Dans_Intervalle_Ferme_Zero_Un(double x);

double LIB_Plus_Grand_De_3(double const& a, double const& b, double const& c);
double LIB_Plus_Petit_De_3(double const& a, double const& b, double const& c);

// Nearest integer, halves away from zero. Results beyond the int range saturate.
int LIB_Arrondir(double const& x);
// x rounded to n decimals, halves away from zero. AssertionError for n < 0.
double LIB_Arrondir_A_Decimale(double x, short n);

// Arc cosine in [0, pi]; an argument up to 0.00006 outside [-1, 1] counts as the
// nearer end. Farther out (or NaN): FatalError "Unexpected error.".
double LIB_Arc_Cosinus(double const& x);
// pi/2 - LIB_Arc_Cosinus(x).
double LIB_Arc_Sinus(double const& x);

// Bits 0 to 31 of a 32-bit word; bit 31 is the sign bit. A bit number outside that
// range, or a null word, is a broken precondition (AssertionError).
short LIB_pbittest(std::int32_t v, short n);
void LIB_pbitset(std::int32_t* v, short n);
void LIB_pbitclear(std::int32_t* v, short n);

// hi * 65536 + lo, lo taken as signed and added: (1, -1) gives 65535.
std::int32_t AssembleHiLo(short hi, short lo);

// The real truncated toward zero, clamped to the int32 range; NaN gives 0. Converting
// an out-of-range real straight to an integer is undefined, and stored values are
// not to be trusted to stay in range.
std::int32_t Tronquer_Int32_Sature(double x);
// The same clamped to the int16 range, for the 16-bit coordinates and positions of
// the older layers.
std::int16_t Tronquer_Int16_Sature(double x);
