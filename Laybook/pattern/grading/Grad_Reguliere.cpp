/*
 * Stores, compares, adds and copies the two kinds of grading a point can carry: a fixed table of
 * five evolutions, and a variable list with one offset per size. Both pass their coordinates
 * through the same float32 helpers. Each read fills local storage, checks the stream and only then
 * assigns the members, so the order of those steps matters. The free functions create, copy,
 * duplicate and destroy irregular gradings held by raw pointer.
 */
#include "Laybook/pattern/grading/Grad_Reguliere.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/io/KivIO.h"

#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <memory>

namespace {

// Five evolutions of two float32.
constexpr int k_Octets_Table_Gradation = 40;
// What Skip_Gradation_Irreg passes over after its int16.
constexpr int k_Octets_Apres_Compte_Irreg = 2;

// Must match the length of Evolutions and the 40-byte table size: 5 evolutions x 2 coordinates x 4
// bytes.
constexpr int k_Nb_Evolutions = 5;

float lireReel(QDataStream& stream)
{
    // Qt streams a float in 4 bytes only under single floating-point precision; under double
    // precision it takes 8, and the byte counts used for skipping no longer fit.
    float valeur = 0.0f;
    stream >> valeur;
    return valeur;
}

void ecrireReel(QDataStream& stream, double valeur)
{
    stream << static_cast<float>(valeur);
}

bool fluxIntact(QDataStream const& stream)
{
    return stream.status() == QDataStream::Ok;
}

} // namespace

void t_Grad_Reguliere::write(QDataStream& stream) const
{
    // Coordinates are interleaved here, x then y for each evolution, whereas the irregular record
    // groups them by axis.
    for (t_Point2D const& evolution : Evolutions) {
        ecrireReel(stream, evolution.x);
        ecrireReel(stream, evolution.y);
    }
}

void t_Grad_Reguliere::read(QDataStream& stream)
{
    t_Point2D lues[k_Nb_Evolutions];
    for (t_Point2D& evolution : lues) {
        evolution.x = lireReel(stream);
        evolution.y = lireReel(stream);
    }
    if (!fluxIntact(stream))
        return;
    for (int i = 0; i < k_Nb_Evolutions; ++i)
        Evolutions[i] = lues[i];
}

void t_Grad_Reguliere::skip(QDataStream& stream)
{
    stream.skipRawData(k_Octets_Table_Gradation);
}

bool t_Grad_Reguliere::operator==(t_Grad_Reguliere const& other) const
{
    for (int i = 0; i < k_Nb_Evolutions; ++i) {
        if (Evolutions[i] != other.Evolutions[i])
            return false;
    }
    return true;
}

t_Grad_Reguliere& t_Grad_Reguliere::operator+=(t_Grad_Reguliere const& other)
{
    for (int i = 0; i < k_Nb_Evolutions; ++i)
        Evolutions[i] += other.Evolutions[i];
    return *this;
}

void t_Grad_Reguliere::Arrondir_Grad_A_Zero(t_1_Based const& cassure)
{
    // Only the upper bound is tested here; the lower one is left to the index type. Break 5 then
    // maps to slot 4, the last.
    if (cassure > k_Nb_Evolutions)
        KIV_FAIL("Invalid index.");
    t_Point2D& evolution = Evolutions[cassure - 1];
    if (Egal_Zero_KIV(evolution.x))
        evolution.x = 0.0;
    if (Egal_Zero_KIV(evolution.y))
        evolution.y = 0.0;
}

// A negative count becomes 0 before it reaches the vector's size.
Irregul_Gradation_Data::Irregul_Gradation_Data(short nb_grandeurs)
    : Decalages(nb_grandeurs > 0 ? nb_grandeurs : 0)
{
}

void Irregul_Gradation_Data::Scale_Grad(t_0_Based const& position, double sx, double sy)
{
    t_Point2D& decalage = Decalages[position];
    decalage.x *= sx;
    decalage.y *= sy;
}

void Irregul_Gradation_Data::Annule_Grad_Irreguliere()
{
    for (t_Point2D& decalage : Decalages)
        decalage = t_Point2D::Point2D_Nul;
}

bool Irregul_Gradation_Data::operator==(Irregul_Gradation_Data const& other) const
{
    return Index_Grandeur_Base == other.Index_Grandeur_Base && Decalages == other.Decalages;
}

Irregul_Gradation_Data& Irregul_Gradation_Data::operator+=(Irregul_Gradation_Data const& other)
{
    // Checked before the first addition, so a mismatch changes nothing. The base indexes are not
    // compared, and this object keeps its own.
    if (Decalages.size() != other.Decalages.size())
        KIV_FAIL("Invalid data.");
    for (int i = 0; i < Decalages.size(); ++i)
        Decalages[i] += other.Decalages[i];
    return *this;
}

void Irregul_Gradation_Data::write(QDataStream& stream) const
{
    // The record takes 4 + 8n bytes: three sizes give 4 + 12 + 12 = 28.
    KivSystem::writeValue<short>(stream, Get_Nb_Grandeurs());
    KivSystem::writeValue<short>(stream, Index_Grandeur_Base);
    for (t_Point2D const& decalage : Decalages)
        ecrireReel(stream, decalage.x);
    for (t_Point2D const& decalage : Decalages)
        ecrireReel(stream, decalage.y);
}

void Irregul_Gradation_Data::read(QDataStream& stream)
{
    const short nombre = KivSystem::readValue<short>(stream);
    const short base = KivSystem::readValue<short>(stream);
    // The status comes before the value checks, so a truncated header returns quietly instead of
    // throwing over a meaningless count.
    if (!fluxIntact(stream))
        return;
    if (nombre < 0)
        throw t_Exception_IO_Semantique(0);
    // Converted before any member is assigned, so a rejected index leaves the object intact.
    const t_1_Based index_base(base);

    // The 16-bit count bounds what is allocated here.
    QVector<t_Point2D> decalages(nombre);
    for (t_Point2D& decalage : decalages)
        decalage.x = lireReel(stream);
    for (t_Point2D& decalage : decalages)
        decalage.y = lireReel(stream);
    if (!fluxIntact(stream))
        return;
    Index_Grandeur_Base = index_base;
    Decalages = std::move(decalages);
}

Irregul_Gradation_Data* Nouvelle_Gradation_Irregul(short nb_grandeurs)
{
    return new Irregul_Gradation_Data(nb_grandeurs);
}

void Detruire_Gradation_Irregul(Irregul_Gradation_Data** p)
{
    KIV_ASSERT(p);
    delete *p;
    *p = nullptr;
}

void Copie_Gradation_Irregul(Irregul_Gradation_Data const& source, Irregul_Gradation_Data* cible)
{
    KIV_ASSERT(cible);
    if (&source == cible)
        return;
    // Offsets past the target's end would be written beyond its storage.
    KIV_ASSERT(cible->Decalages.size() >= source.Decalages.size());
    // Validated before the first write to the target.
    source.Index_Grandeur_Base.Valide_Index();
    cible->Index_Grandeur_Base = source.Index_Grandeur_Base;
    // The target's length does not change: copying 5 offsets into a target of 7 leaves the last
    // two as they were.
    std::copy(source.Decalages.cbegin(), source.Decalages.cend(), cible->Decalages.begin());
}

Irregul_Gradation_Data* Duplique_Gradation_Irregul(Irregul_Gradation_Data const& source)
{
    // The unique_ptr frees the new object if the copy throws; after release the caller owns it.
    // The swap index and the return flag start at their defaults, as the copy does not carry them
    // over.
    std::unique_ptr<Irregul_Gradation_Data> copie(new Irregul_Gradation_Data(source.Get_Nb_Grandeurs()));
    Copie_Gradation_Irregul(source, copie.get());
    return copie.release();
}

void Skip_Table_Gradation(QDataStream& stream)
{
    stream.skipRawData(k_Octets_Table_Gradation);
}

void Skip_Gradation_Irreg(QDataStream& stream)
{
    static_cast<void>(KivSystem::readValue<short>(stream));
    stream.skipRawData(k_Octets_Apres_Compte_Irreg);
    stream.skipRawData(k_Octets_Table_Gradation);
}

t_Param_Taille::t_Param_Taille(t_Gradation const* nid, short index_grandeur)
    : Nid(nid)
    , Index_Grandeur(index_grandeur)
{
    // The index is not checked against the nest's sizes.
    KIV_ASSERT(nid != nullptr);
}

// Constant initialisation through the constexpr constructor: ready at load.
const t_Param_Taille t_Param_Taille::k_Ignore_Gradation{k_index_bidon};
