/*
 * Reads a marker's style records from the file stream, choosing the layout by file version.
 * readStyleObject drives the work: it takes the nest from readNidGradation, the link from
 * readSpecStyle, then the breakdown lists, and for files below 390 it has the nest generated from
 * the finished style instead. These readers share only the stream position, so the order of the
 * reads is the file format and cannot be rearranged. Objects being built stay in unique_ptr until
 * complete, so an exception frees them. AdjustListesBreakDownOldVersion is a separate pass over
 * styles already read, and the remaining methods mostly forward to free functions.
 */
#include "Laybook/marker/file/MarkerDirectServices.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QByteArray>
#include <QDataStream>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace KivSystem {

t_Gradation* CDbMarkerDirectServices::GenerateNidGradation(CDbStyleObject* style, short fabric, short* err)
{
    return Generer_Nid_Gradation_KIV(style, fabric, err);
}

// A negative n gives null with err 3002; zero gives an empty table. The caller receives the table
// as a raw pointer, each slot filled with a new layer.
CDbLayerTissuObjectsTable* CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(short n, short* err)
{
    *err = 0;
    if (n < 0) {
        *err = 3002;
        return nullptr;
    }
    CDbLayerTissuObjectsTable* table = new CDbLayerTissuObjectsTable(n);
    for (short layer = 0; layer < n; ++layer)
        (*table)[layer] = Nouveau_Layer_Tissu();
    return table;
}

namespace {

// Where the style and nest records change, by file version.
constexpr short kListCountVersion = 200;
// The ending of the name tells the comparison: After is tested with >, UpTo with <=, Version and
// From with >=. So a 350 file has no merge flag and a 351 file has one.
constexpr short kBlockStyleFlagAfter = 350;
constexpr short kNestAndLinkVersion = 390;
constexpr short kPatternVersionAfter = 395;
constexpr short kLinkFlagVersion = 396;
constexpr short kLinkRecordVersion = 403;
using MarkerRecords::kQtStringsVersion;
constexpr short kCurrentNestAfter = 250;
constexpr short kShownFlagsVersion = 271;
// A nest of 4590 takes its colours from its breaks, as the nest writer has it.
constexpr short kColoursAfter = 4590;
constexpr short kMediumFreeUpTo = 4600;
constexpr short kParametricFrom = 150;
constexpr short kZeroMeansNoneUpTo = 180;
// Files below 200 write this for an absent number; readParametricNest turns it into kNoneNumber so
// that later tests need only one marker.
constexpr short kOldNoneNumber = -9999;
constexpr short kNoneNumber = -32000;
// Twelve shorts that nothing uses any more.
constexpr int kFirstNestBytes = 24;
// Four floats.
constexpr qint64 kColourBytes = 16;

// The fewest bytes a string can take in that version, used to judge whether the stream can hold a
// count before anything is sized by it.
qint64 smallestString(short version)
{
    return version >= kQtStringsVersion ? 4 : 2;
}

QString readText(QDataStream& stream, short version)
{
    QString const text = readString(stream, version);
    Exiger_Flux(stream);
    return text;
}

using MarkerRecords::readFlag;

// A count that sizes what follows; a negative one is a damaged record.
short readCount(QDataStream& stream)
{
    short const count = Lire_Entier_Exige(stream);
    if (count < 0)
        Refuser_Lecture();
    return count;
}

// Files have held desizing values that point nowhere; they are brought back into
// the nest rather than refused.
short desizingWithin(int desizing, int sizeCount)
{
    // The lower bound is applied first, so an empty nest ends at 0. With 8 sizes, -3 gives 1, 0
    // stays 0 and 12 gives 8; with no size, -3 becomes 1 and then 0.
    if (desizing < 0)
        desizing = 1;
    if (desizing > sizeCount)
        desizing = sizeCount;
    return short(desizing);
}

// The sizes are stored by column: all numbers, then all breaks, all names, and by version all
// shown flags and all colours. The loops therefore cannot be merged into one per size.
void readCurrentNest(QDataStream& stream, short version, t_Gradation& nest)
{
    nest.Nom = readText(stream, version);
    short const count = readCount(stream);
    nest.Index_Grandeur_Base = Lire_Entier_Exige(stream);
    short const desizing = Lire_Entier_Exige(stream);
    // Where strings count for 4 bytes, a file after 4590 comes to 2 + 2 + 4 + 2 + 16 = 26 bytes a
    // size, so a count of 100 asks for 2600.
    qint64 perSize = 2 + 2 + smallestString(version);
    if (version >= kShownFlagsVersion)
        perSize += 2;
    if (version > kColoursAfter)
        perSize += kColourBytes;
    // Must come before Remplis_Avec_Grandeurs_Defaut, which takes the count: a damaged count is
    // refused before the nest is sized by it.
    if (!streamCanHold(stream, count, perSize))
        Refuser_Lecture();
    nest.Index_Desizing = desizingWithin(desizing, count);
    nest.Remplis_Avec_Grandeurs_Defaut(count);

    for (t_Grandeur_Info& size : nest.Grandeurs)
        size.Numero = readValue<short>(stream);
    for (t_Grandeur_Info& size : nest.Grandeurs)
        size.Cassure = readValue<short>(stream);
    for (t_Grandeur_Info& size : nest.Grandeurs)
        size.Appellation = readString(stream, version);
    Exiger_Flux(stream);
    // Without stored flags each size is shown. The colours are derived from the breaks, so this
    // must follow the loop that reads them.
    if (version < kShownFlagsVersion) {
        for (t_Grandeur_Info& size : nest.Grandeurs)
            size.Affichee = true;
        nest.Ajuster_Couleur_aux_Cassures();
        return;
    }
    for (t_Grandeur_Info& size : nest.Grandeurs)
        size.Affichee = readValue<bool>(stream);
    Exiger_Flux(stream);
    // Versions 271 to 4590 store the flags but no colours, so reading further here would eat into
    // the next record.
    if (version <= kColoursAfter) {
        nest.Ajuster_Couleur_aux_Cassures();
        return;
    }
    for (t_Grandeur_Info& size : nest.Grandeurs) {
        // Each component gets its own statement because C++ does not fix the order in which call
        // arguments are evaluated; reading inside the t_Couleur call could swap the channels.
        double const red = Lire_Reel_Fini(stream);
        double const green = Lire_Reel_Fini(stream);
        double const blue = Lire_Reel_Fini(stream);
        double const alpha = Lire_Reel_Fini(stream);
        size.Couleur = t_Couleur(float(red), float(green), float(blue), float(alpha), true);
    }
}

// One size the parametric form places: its 1-based position in the nest, its number
// (kept to 16 bits as the old files computed it) and its break.
struct PlacedSize
{
    // Position and number are int so that sums of several shorts keep their true value until the
    // range check and the deliberate cut to 16 bits.
    int position;
    int number;
    short sizeBreak;
};

// Files before 251 describe the nest by its base number and, per break, a run of sizes
// with the step between their numbers.
void readParametricNest(QDataStream& stream, short version, t_Gradation& nest)
{
    bool const named = version >= kListCountVersion;
    QString name;
    if (named)
        name = readText(stream, version);
    short const count = readCount(stream);
    skipBytes(stream, 2);
    // Steps and runs in the order below 2, below 1, above 1, above 2.
    short steps[4] = {};
    for (short& step : steps)
        step = Lire_Entier_Exige(stream);
    bool enabled[4] = {true, true, true, true};
    // Only files below 200 store these four switches; later files keep them all true and go
    // straight on to the skipped bytes.
    if (!named) {
        for (bool& on : enabled)
            on = readFlag(stream);
    }
    skipBytes(stream, 2);
    short firstBelow2 = Lire_Entier_Exige(stream);
    short base = Lire_Entier_Exige(stream);
    short firstAbove2 = Lire_Entier_Exige(stream);
    skipBytes(stream, 2);
    short runs[4] = {};
    for (short& run : runs)
        run = Lire_Entier_Exige(stream);
    skipBytes(stream, 2);
    short d[4] = {};
    for (short& value : d)
        value = Lire_Entier_Exige(stream);
    // Sizes beyond the names read have no name; below 200 no size has one.
    QStringList names;
    if (named) {
        short const nameCount = readCount(stream);
        if (!streamCanHold(stream, nameCount, smallestString(version)))
            Refuser_Lecture();
        for (short i = 0; i < nameCount; ++i)
            names << readText(stream, version);
    }

    if (version < kListCountVersion) {
        // A zero first number above the base meant none only up to 180.
        if (firstBelow2 == 0)
            firstBelow2 = kOldNoneNumber;
        if (base == 0)
            base = kOldNoneNumber;
        // In versions 181 to 199 a zero here is kept as a real number, unlike the zeros of the
        // other two.
        if (firstAbove2 == 0 && version <= kZeroMeansNoneUpTo)
            firstAbove2 = kOldNoneNumber;
        for (short* number : {&firstBelow2, &base, &firstAbove2}) {
            if (*number == kOldNoneNumber)
                *number = kNoneNumber;
        }
        // Needs the markers already unified above. An empty nest or a missing base makes all three
        // numbers none.
        if (count == 0 || base == kNoneNumber)
            firstBelow2 = base = firstAbove2 = kNoneNumber;
        // A switched-off run loses its step, not its length: its sizes still take positions. The
        // two tests after this loop also clear an outer step when the inner step on the same side
        // is 0.
        for (int i = 0; i < 4; ++i) {
            if (!enabled[i])
                steps[i] = 0;
        }
        if (steps[2] == 0)
            steps[3] = 0;
        if (steps[1] == 0)
            steps[0] = 0;
    }

    nest.Nom = name;
    // The base's 1-based position: runs of 1, 2, 3 and 1 put it at 1 + 2 + 1 = 4 in a nest of 8. A
    // nest with sizes but no base gets 0, which the position check below refuses.
    int const b = (count != 0 && base != kNoneNumber) ? runs[0] + runs[1] + 1 : 0;
    int const sum = d[0] + d[1] + d[2] + d[3];
    // Counted from the base: the first two values move down, the last two up. With b = 4, values
    // 0, 1, 0, 0 give 3 and 0, 0, 2, 0 give 6; a zero sum gives 0.
    int const desizing = sum != 0 ? d[2] + d[3] + b - d[1] - d[0] : 0;
    nest.Index_Grandeur_Base = short(b);
    nest.Index_Desizing = desizingWithin(desizing, count);
    if (count <= 0)
        return;

    // Every position is computed and checked before the nest takes a size: runs that
    // do not fit the count would otherwise be placed outside it.
    std::vector<PlacedSize> placed;
    // The last value is the break: 3 for the base, 2 and 1 for the inner and outer runs below it,
    // 4 and 5 for those above.
    placed.push_back({b, base, 3});
    // With b = 4, base 40, step 2 and a run of 2, position 3 gets 38 and position 2 gets 36.
    for (int k = 1; k <= runs[1]; ++k)
        placed.push_back({b - k, base - k * steps[1], 2});
    // firstBelow2 is where the outer run starts from, not its first size: with 36 and a step of 4,
    // the first size placed is 32, at position 1 when b is 4 and the inner run is 2. The outer run
    // above works the same way.
    for (int l = 1; l <= runs[0]; ++l)
        placed.push_back({b - runs[1] - l, firstBelow2 - l * steps[0], 1});
    for (int m = 1; m <= runs[2]; ++m)
        placed.push_back({b + m, base + m * steps[2], 4});
    for (int n = 1; n <= runs[3]; ++n)
        placed.push_back({b + runs[2] + n, firstAbove2 + n * steps[3], 5});
    for (PlacedSize const& size : placed) {
        if (size.position < 1 || size.position > count)
            KIV_FAIL("Invalid index.");
    }
    // When the runs cover fewer positions than the count, the sizes left over keep what this call
    // gives them.
    nest.Remplis_Avec_Grandeurs_Defaut(count);
    // The number is cut to its low 16 bits: 33000 is stored as -32536.
    for (PlacedSize const& size : placed)
        Fixe_Valeurs_Nid(&nest, names, t_1_Based(short(size.position)), short(std::uint16_t(size.number)),
                         size.sizeBreak);
}

} // namespace

// On an exception `*out` stays null and the partly read style and nest are freed; on success the
// caller owns the style.
void CDbMarkerDirectServices::readStyleObject(CDbStyleObject** out, QDataStream& stream, short fabricCount,
                                              short layerCount, short version)
{
    KIV_ASSERT(out != nullptr);
    *out = nullptr;
    std::unique_ptr<t_Gradation> nest;
    // From 390 the nest comes ahead of the list and size counts, so it must be read first.
    if (version >= kNestAndLinkVersion)
        nest.reset(readNidGradation(stream, version, false));
    bool const counted = version >= kListCountVersion;
    // Files below 200 do not store the number of lists; the caller's fabric count stands in for
    // it.
    short const lists = counted ? readCount(stream) : fabricCount;
    short const sizes = readCount(stream);
    // Below 200 one list is stored and copied to the other fabrics.
    short const stored = counted ? lists : short(1);
    // Worked in 64 bits so that large counts cannot overflow. A counted list with 5 sizes, 2
    // layers and 4-byte strings needs at least 2 + 5 * (2 + 4 + 4) = 52 bytes. A negative layer
    // count adds nothing, as the layer loop below then does not run.
    qint64 const perList = (counted ? 2 : 0)
        + qint64(sizes) * (2 + 2 * qint64(std::max<short>(layerCount, 0)) + smallestString(version));
    if (!streamCanHold(stream, stored, perList))
        Refuser_Lecture();
    // The style owns the nest from this call on, also when it refuses to be built.
    std::unique_ptr<CDbStyleObject> style(new CDbStyleObject(lists, sizes, layerCount, nest.release()));

    style->Set_Nom_Fichier_Original_Link_Info(readText(stream, version));
    if (version > kBlockStyleFlagAfter)
        style->Bloc_Fusion = readFlag(stream);
    if (version >= kNestAndLinkVersion)
        readSpecStyle(style.get(), stream, version);
    if (version > kPatternVersionAfter)
        style->Version_Patron = Lire_Entier_Exige(stream);

    // Within a list each size is stored whole: its number, one quantity per layer, then its name.
    for (short p = 0; p < stored; ++p) {
        style->Set_Index_Tissu_L_BreakDowns(p, counted ? Lire_Entier_Exige(stream) : short(1));
        for (short size = 0; size < sizes; ++size) {
            style->Set_Numero_Grandeur_L_BreakDowns(p, size, Lire_Entier_Exige(stream));
            for (short layer = 0; layer < layerCount; ++layer)
                style->Set_Qte_BreakDown_Grandeur_Layer(p, size, layer, Lire_Entier_Exige(stream));
            style->Set_Appellation_Grandeur_L_BreakDowns(p, size, readText(stream, version));
        }
    }
    if (!counted) {
        for (short p = 1; p < lists; ++p) {
            short code = 0;
            style->Get_LGL(0)->Copier_L_G_G1_Dans_L_G_G2(style->Get_LGL(p), &code);
            if (code != 0)
                KIV_FAIL("Unexpected error:copy fail.");
            // Set after the copy, so that the list ends with its own 1-based fabric number
            // whatever the copy brought: the list at p = 2 gets 3.
            style->Set_Index_Tissu_L_BreakDowns(p, short(p + 1));
        }
    }
    // Done last because the nest is generated from the style, which must already hold its lists.
    // The unique_ptr also frees a nest returned together with an error code.
    if (version < kNestAndLinkVersion) {
        short err = 0;
        std::unique_ptr<t_Gradation> generated(GenerateNidGradation(style.get(), 0, &err));
        if (err != 0 || generated == nullptr)
            KIV_FAIL("Unexpected error:generate fail.");
        style->Set_Grading_Style(generated.release());
    }
    *out = style.release();
}

// Versions after 250 use the current form and 150 to 250 the parametric one; 100 and 101 only skip
// a fixed block, and other versions read nothing, leaving the nest as constructed. readStyleObject
// calls this from 390 on, so it always takes the first branch. The caller owns the result, and the
// last parameter is ignored.
t_Gradation* CDbMarkerDirectServices::readNidGradation(QDataStream& stream, short version, bool)
{
    std::unique_ptr<t_Gradation> nest(new t_Gradation());
    // Later versions keep the value the constructor gave.
    if (version <= kMediumFreeUpTo)
        nest->Medium_Verrouille = false;
    if (version > kCurrentNestAfter) {
        readCurrentNest(stream, version, *nest);
    } else if (version == 100 || version == 101) {
        skipBytes(stream, kFirstNestBytes);
    } else if (version >= kParametricFrom) {
        readParametricNest(stream, version, *nest);
    }
    Exiger_Flux(stream);
    return nest.release();
}

void CDbMarkerDirectServices::readSpecStyle(CDbStyleObject* style, QDataStream& stream, short version)
{
    KIV_ASSERT(style != nullptr);
    // From 403 the style reads its own link record; the string format is chosen by the same
    // version limit as the other strings.
    if (version >= kLinkRecordVersion) {
        style->readLinkInfo(stream, version, version >= kQtStringsVersion ? e_Format_Link_String : e_Format_Link_Bloc);
        Exiger_Flux(stream);
        return;
    }
    skipBytes(stream, 2 + 4);
    QByteArray const path = Detail::readPascalString(stream);
    qint32 date = 0;
    stream >> date;
    // The version test must stay on the left: versions 390 to 395 have no flag, and reading one
    // would shift everything after it.
    bool const active = version >= kLinkFlagVersion && readFlag(stream);
    Exiger_Flux(stream);
    style->Set_FileLink_Info(QString::fromLatin1(path));
    style->Set_Date_Modif_Link_Info(quint32(date));
    // Without a stored flag the link is neither activated nor unlinked here, and keeps the state
    // the two setters above leave.
    if (version >= kLinkFlagVersion) {
        if (active)
            style->Active_Link_Info();
        else
            style->UnLink_Info();
    }
}

// Gives each style one breakdown list per fabric that cuts it, in two passes: copy the first list
// over the others and mark each with its fabric number or 0, then remove those marked 0. For three
// fabrics of which the second does not cut the style, the marks are 1, 0, 3 and the middle list
// goes. Null or empty styles leave err at 0.
void CDbMarkerDirectServices::AdjustListesBreakDownOldVersion(CDbTissusObjectTable fabrics, CDbStyleObjectTable* styles,
                                                              short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (styles == nullptr || styles->isEmpty())
        return;
    // The fabric index a list gets: its fabric's number when that fabric cuts the style.
    auto indexFor = [&fabrics](int fabricNumber, short style) {
        // A list beyond the last fabric, or whose fabric entry is null, also gets 0 and is removed
        // later.
        bool const cut = fabricNumber <= fabrics.size() && fabrics.at(fabricNumber - 1) != nullptr
            && fabrics.at(fabricNumber - 1)->Tissu_Implique_par_Style(style);
        return cut ? short(fabricNumber) : short(0);
    };
    for (short s = 1; s <= short(styles->size()); ++s) {
        CDbStyleObject* style = styles->at(s - 1);
        KIV_ASSERT(style != nullptr);
        short const lists = style->Get_Nb_LGL();
        if (lists < 1)
            continue;
        CDbLayerGrandeursObjectTable* first = style->Get_LGL(0);
        KIV_ASSERT(first != nullptr);
        first->No_Tissu = indexFor(1, s);
        for (short i = 1; i < lists; ++i) {
            CDbLayerGrandeursObjectTable* list = style->Get_LGL(i);
            KIV_ASSERT(list != nullptr);
            first->Copier_L_G_G1_Dans_L_G_G2(list, err);
            // Leaves before the removal pass: lists already copied and marked stay so, and none is
            // removed.
            if (*err != 0)
                return;
            list->No_Tissu = indexFor(i + 1, s);
        }
    }
    for (CDbStyleObject* style : *styles) {
        // Runs from the end because a removal shifts the lists after it; going upwards would skip
        // the one that moves into the gap.
        for (short p = short(style->Get_Nb_LGL() - 1); p >= 0; --p) {
            if (style->Get_Index_Tissu_L_BreakDowns(p) == 0)
                style->Retirer_De_Liste_De_BreakDowns_Par_Tissu(p);
        }
    }
}

CDbPieceObject* CDbMarkerDirectServices::CreateNewPieceObject(short layerCount, short sizeCount, bool oldFile,
                                                              short* err)
{
    return Nouvelle_Piece_Pour_Lecture(layerCount, sizeCount, oldFile, err);
}

bool CDbMarkerDirectServices::Tissu_Implique_par_Style(CDbTissusObject* fabric, short style)
{
    KIV_ASSERT(fabric != nullptr);
    return fabric->Tissu_Implique_par_Style(style);
}

CDbSensStyleObject* CDbMarkerDirectServices::Nouveau_Sens_Du_Style(short layerCount, CDbStyleObject* style,
                                                                   short styleNumber, short fabricNumber,
                                                                   CDbTissusObject* fabric)
{
    // The namespace must be written out: inside the class the bare name finds this method, which
    // would call itself without end. The old-version method below needs it for the same reason.
    return KivSystem::Nouveau_Sens_Du_Style(layerCount, style, styleNumber, fabricNumber, fabric);
}

CDbSensStyleObject* CDbMarkerDirectServices::Nouveau_Sens_Du_Style_Vieilles_Versions(
    short layerCount, CDbStyleObject* style, short styleNumber, short fabricNumber, CDbTissusObject* fabric)
{
    return KivSystem::Nouveau_Sens_Du_Style_Vieilles_Versions(layerCount, style, styleNumber, fabricNumber, fabric);
}

// Takes a 1-based size and writes to the 0-based entry, so size 1 goes to entry 0. The range is
// not tested here: the nest must already hold that size, which readParametricNest ensures by
// checking the positions first. A size past the end of the names gets an empty one.
void Fixe_Valeurs_Nid(t_Gradation* nest, QStringList names, t_1_Based size, short number, short sizeBreak)
{
    KIV_ASSERT(nest != nullptr);
    short const position = short(size - 1);
    nest->Set_Numero_Grandeur(position, number);
    nest->Set_Cassure(position, sizeBreak);
    nest->Set_Appellation(position, position < names.size() ? names.at(position) : QString());
    nest->Set_Grandeur_Affichee(position, true);
}

} // namespace KivSystem
