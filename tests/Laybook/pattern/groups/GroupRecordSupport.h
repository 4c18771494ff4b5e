#pragma once

// What the group record tests share: writing and reading a group through its record,
// the skipper, hand-built bytes and the current form of a plain group.

#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/TricklingDevice.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/Laybook/pattern/seams/SeamRecordFixture.h"
#include <gtest/gtest.h>
#include <QBuffer>
#include <QColor>
#include <memory>
#include <string>
#include <vector>

namespace GroupRecordTest {

using namespace LaybookTest;
using MirrorTest::idOf;

using GroupPtr = std::unique_ptr<Groupe_Objet>;

inline QByteArray written(Groupe_Objet* groupe, int version, t_Table_Index* table = nullptr)
{
    return recordBytes([&](QDataStream& s) { groupe->Write(s, table, nullptr, short(version)); });
}

// Three sizes round the base: the nest the piece-information text is laid out for.
inline t_Gradation const& nest()
{
    static t_Gradation const nid = nestOfBreaks({1, 1, 1}, 2);
    return nid;
}

// What a read raised ("none", "io", "assert" or a FatalError's text) and how many
// bytes it took.
struct Outcome
{
    std::string failure;
    qint64 consumed = 0;
};

inline Outcome readInto(Groupe_Objet* groupe, QByteArray const& bytes, int version, QString* tissu = nullptr)
{
    Reading r(bytes);
    Outcome o;
    o.failure = failure([&] {
        groupe->Read(&nest(), QStringLiteral("Style"), r.stream, short(version), nullptr, nullptr, nullptr,
                     tissu == nullptr, tissu);
    });
    o.consumed = r.position();
    return o;
}

struct Skipped
{
    Outcome outcome;
    QString fabric;
    QString name;
};

inline Skipped skipInto(Groupe_Objet* groupe, QByteArray const& bytes, int version, bool piece)
{
    Reading r(bytes);
    Skipped s;
    s.outcome.failure = failure([&] { groupe->Skip(r.stream, short(version), piece, s.fabric, s.name); });
    s.outcome.consumed = r.position();
    return s;
}

// A fresh group of the kind given, as the callers make it, reads the bytes.
inline Outcome readFresh(QByteArray const& bytes, int version, bool piece = false)
{
    GroupPtr g(Nouveau_Groupe(piece));
    return readInto(g.get(), bytes, version);
}

inline Outcome skipFresh(QByteArray const& bytes, int version, bool piece = false)
{
    GroupPtr g(Nouveau_Groupe(piece));
    return skipInto(g.get(), bytes, version, piece).outcome;
}

inline QByteArray hexBytes(std::string const& text)
{
    return fromHexText(text.c_str());
}

inline QByteArray repeated(char const* hex, int n)
{
    return hexBytes(hex).repeated(n);
}

// The identity transfer function: nine doubles row by row.
inline QByteArray identity()
{
    QByteArray const un = hexBytes("3FF0000000000000");
    QByteArray const zero(8, 0);
    return un + zero + zero + zero + un + zero + zero + zero + un;
}

inline QByteArray const k_Sections_Fin = fromHexText("BC209E4C 00000000 0000000C");
inline QByteArray const k_Delimiteur = fromHexText("FACEFACE");

// A new plain group with the identifier 100.
inline GroupPtr plainGroup()
{
    GroupPtr g(Nouveau_Groupe(false));
    g->Set_Num_ID(idOf(100));
    return g;
}

// The record of plainGroup() at 5000, field by field.
inline QByteArray plainAt5000()
{
    return hexBytes("00000064 0000 00000008 00000000 00000000") + identity() + hexBytes("3F800000 3F800000 0003")
        + repeated("FFFFFFFF", 7) + hexBytes("0001 0001 0000 0000 0000 0000 0000 0000 0000") + hexBytes("0002")
        + QByteArray(32, 0) + repeated("0000", 5) + hexBytes("0000") + hexBytes("01 FFFF 0000 0000 0000 0000")
        + hexBytes("0000 0000") + k_Sections_Fin + k_Delimiteur;
}

// Every prefix of a record is refused, by the reader and by the skipper.
inline void expectEveryCutRefused(QByteArray const& bytes, int version, bool piece = false)
{
    for (int n = 0; n < bytes.size(); ++n) {
        EXPECT_EQ(readFresh(bytes.left(n), version, piece).failure, "io") << "read cut at " << n;
        EXPECT_EQ(skipFresh(bytes.left(n), version, piece).failure, "io") << "skip cut at " << n;
    }
}

inline bool sameColour(RGBColor const* c, std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return c->red == r && c->green == g && c->blue == b;
}

inline int countLinks(Groupe_Objet const* g)
{
    int n = 0;
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr; l = l->Lien_Suivant)
        ++n;
    return n;
}


} // namespace GroupRecordTest
