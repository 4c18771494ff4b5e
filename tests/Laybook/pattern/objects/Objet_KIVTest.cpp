// The root of pattern objects: identifiers of copies, the identifier record and the
// renumbering of an object with what it lists beneath it, and the class filter
// over what it lists.

#include "Laybook/pattern/objects/Objet_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/objects/Sous_Objets.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// An object that lists the children it is given; it can be made to fail listing.
struct Objet_Test : t_Objet_KIV
{
    Objet_Test() = default;
    Objet_Test(Objet_Test const* source, CDbCopie mode) : t_Objet_KIV(source, mode) {}
    explicit Objet_Test(CDbID const& id) : t_Objet_KIV(id) {}

    // The children are added first and the failure comes last. A caller that fails therefore
    // already has a full list in hand, the hardest case for code that must change nothing when
    // listing fails.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override
    {
        for (t_Objet_KIV* enfant : enfants)
            liste->Ajouter_Fin(enfant);
        if (echoue)
            KIV_THROW(KivSystem::AssertionError(KivSystem::invalidOperationText()));
    }

    // Plain addresses of objects owned by the test; nothing here deletes them.
    std::vector<t_Objet_KIV*> enfants;
    bool echoue = false;
};

// Gets the number by printing the identifier and parsing the text back, so it relies on the output
// operator writing a plain decimal integer.
std::int64_t valeur(CDbID const& id)
{
    std::ostringstream texte;
    texte << id;
    return std::stoll(texte.str());
}

} // namespace

TEST(Objet_KIV, CopiesTakeTheirIdentifierFromTheMode)
{
    const Objet_Test source;
    struct Cas
    {
        CDbCopie mode;
        char const* identifiant;
    };
    // Mode 0 takes a new number, 1 and 2 keep the source's, and other values, negative ones
    // included, give the unknown identifier instead of an error.
    for (Cas c : {Cas{0, "fresh"}, Cas{1, "source"}, Cas{2, "source"}, Cas{3, "unknown"}, Cas{-1, "unknown"},
                  Cas{100, "unknown"}}) {
        SCOPED_TRACE(c.mode);
        // Read just before the copy, since the counter is shared by all identifiers. A fresh copy
        // must get exactly this number and move the counter by one; the other modes must leave it
        // alone.
        const std::int32_t compteur = CDbID::s_prochain_disponible;
        const Objet_Test copie(&source, c.mode);
        if (std::string(c.identifiant) == "fresh") {
            EXPECT_EQ(valeur(copie.Get_Num_ID()), compteur);
            EXPECT_GT(copie.Get_Num_ID(), source.Get_Num_ID());
            EXPECT_EQ(CDbID::s_prochain_disponible, compteur + 1);
        } else {
            EXPECT_EQ(copie.Get_Num_ID(), std::string(c.identifiant) == "source" ? source.Get_Num_ID()
                                                                                  : CDbID::ID_Inconnu);
            EXPECT_EQ(CDbID::s_prochain_disponible, compteur);
        }
    }
    // Mode 1 is valid, so the refusal comes from the null source.
    EXPECT_EQ(thrownText<KivSystem::AssertionError>([] { Objet_Test(nullptr, 1); }), "Invalid Operation");
}

TEST(Objet_KIV, OnlyTheUnknownIdentifierMakesAnObjectWithoutNumber)
{
    const std::int32_t compteur = CDbID::s_prochain_disponible;
    const Objet_Test temporaire(CDbID::ID_Inconnu);
    EXPECT_EQ(temporaire.Get_Num_ID(), CDbID::ID_Inconnu);
    EXPECT_EQ(CDbID::s_prochain_disponible, compteur);

    const CDbID pris;
    // The braces matter: Objet_Test(pris); with parentheses would declare a new variable named
    // pris instead of building an object from the identifier.
    EXPECT_EQ(thrownText<KivSystem::FatalError>([&pris] { Objet_Test{pris}; }), "Unexpected error.");
}

TEST(Objet_KIV, SetNumIdRefusesTheUnknownIdentifier)
{
    Objet_Test objet;
    // Kept to show that a refused change leaves the old number in place.
    const CDbID avant = objet.Get_Num_ID();
    EXPECT_EQ(thrownText<KivSystem::FatalError>([&objet] { objet.Set_Num_ID(CDbID::ID_Inconnu); }),
              "Unexpected error.");
    EXPECT_EQ(objet.Get_Num_ID(), avant);

    const CDbID autre;
    objet.Set_Num_ID(autre);
    EXPECT_EQ(objet.Get_Num_ID(), autre);
}

TEST(Objet_KIV, IdentifierRecordIsOneBigEndianInt32)
{
    // Puts the shared counter below the number about to be read, so that its move can be seen.
    CDbID::s_prochain_disponible = 1000;
    Objet_Test objet(CDbID::ID_Inconnu);
    // Most significant byte first: 0x000186A0 is 65536 + 34464 = 100000. Reading it moves the
    // counter to 100001, so a later new object cannot receive a number already loaded.
    Reading in(fromHexText("00 01 86 A0"));
    objet.Read_ID(in.stream);
    EXPECT_EQ(valeur(objet.Get_Num_ID()), 100000);
    EXPECT_EQ(CDbID::s_prochain_disponible, 100001);
    const QByteArray octets = recordBytes([&objet](QDataStream& s) { objet.Write_ID(s); });
    EXPECT_EQ(hexText(octets), "00 01 86 A0");

    // A value below the counter leaves the counter alone.
    Reading bas(fromHexText("00 00 00 07"));
    objet.Read_ID(bas.stream);
    EXPECT_EQ(valeur(objet.Get_Num_ID()), 7);
    EXPECT_EQ(CDbID::s_prochain_disponible, 100001);
    EXPECT_EQ(hexText(recordBytes([&objet](QDataStream& s) { objet.Write_ID(s); })), "00 00 00 07");

    // Six bytes are given and four skipped, leaving AB CD for the next reader.
    Reading saut(fromHexText("00 00 00 09 AB CD"));
    t_Objet_KIV::Skip_ID(saut.stream);
    EXPECT_EQ(saut.position(), 4);

    // A short record leaves the object as it was; the stream tells the failure.
    Reading court(fromHexText("00 00 01"));
    objet.Read_ID(court.stream);
    EXPECT_EQ(court.stream.status(), QDataStream::ReadPastEnd);
    EXPECT_EQ(valeur(objet.Get_Num_ID()), 7);
}

TEST(Objet_KIV, RenumberingGivesTheObjectTheLowestNumberThenItsListedObjects)
{
    Objet_Test petit_enfant;
    Objet_Test a, b, c;
    // Puts one object a level deeper. Renumbering uses the object's own listing and does not
    // descend into the children's, so this one keeps its number.
    b.enfants = {&petit_enfant};
    Objet_Test objet;
    objet.enfants = {&a, &b, &c};
    const CDbID petit_enfant_avant = petit_enfant.Get_Num_ID();

    // Taken after all the objects are built. If it were 50, objet would get 50, then a, b and c
    // 51, 52 and 53, and the counter would stand at 54.
    const std::int32_t compteur = CDbID::s_prochain_disponible;
    objet.Tout_Changer_Identificateurs();
    EXPECT_EQ(CDbID::s_prochain_disponible, compteur + 4);
    EXPECT_EQ(valeur(objet.Get_Num_ID()), compteur);
    EXPECT_EQ(valeur(a.Get_Num_ID()), compteur + 1);
    EXPECT_EQ(valeur(b.Get_Num_ID()), compteur + 2);
    EXPECT_EQ(valeur(c.Get_Num_ID()), compteur + 3);
    // Only what the object lists is renumbered.
    EXPECT_EQ(petit_enfant.Get_Num_ID(), petit_enfant_avant);

    Objet_Test seul;
    const std::int32_t avant_seul = CDbID::s_prochain_disponible;
    seul.Tout_Changer_Identificateurs();
    EXPECT_EQ(valeur(seul.Get_Num_ID()), avant_seul);
    EXPECT_EQ(CDbID::s_prochain_disponible, avant_seul + 1);

    // A listing that fails renumbers nothing.
    objet.echoue = true;
    const CDbID objet_avant = objet.Get_Num_ID();
    // By the time the listing throws, a is already in the list. Its unchanged number shows that
    // renumbering starts only after the listing has succeeded.
    const CDbID a_avant = a.Get_Num_ID();
    EXPECT_THROW(objet.Tout_Changer_Identificateurs(), KivSystem::AssertionError);
    EXPECT_EQ(objet.Get_Num_ID(), objet_avant);
    EXPECT_EQ(a.Get_Num_ID(), a_avant);
}

namespace {

// This type and the next add nothing to their base. They differ by class alone, which is all the
// filter has to go by.
struct Point_Test : Objet_Test
{
};
struct Courbe_Test : Objet_Test
{
};

} // namespace

TEST(Ajouter_Sous_Objets_De_Classe, TakesTheListedSubObjectsOfOneClass)
{
    Point_Test p1, p2;
    Courbe_Test c;
    Objet_Test objet;
    // The curve stands between the two points, so the result shows both that it is dropped and
    // that the points keep their order.
    objet.enfants = {&p1, &c, &p2};
    t_NIntListe<Point_Test*> points;
    Ajouter_Sous_Objets_De_Classe(objet, &points);
    ASSERT_EQ(points.Get_Nb_Elements(), 2);
    EXPECT_EQ(points.Get_Premier(), &p1);
    EXPECT_EQ(points.Get_Dernier(), &p2);
    // The class has to be written out here, as a bare nullptr gives the compiler no list type to
    // deduce it from.
    EXPECT_THROW(Ajouter_Sous_Objets_De_Classe<Point_Test>(objet, nullptr), KivSystem::AssertionError);
}
