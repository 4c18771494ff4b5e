#pragma once

// Links from a marker to other files: the pattern file a style follows and the marker
// files in the marker's linked-file list. A link keeps the file's path, whether it was
// found, its modification date when it was recorded, whether the link is in use and
// the name of the file it was made from.
//
// A style's link also holds the password that opened its protected pattern file; it is
// not part of the link record and never leaves memory.

#include <QString>
#include <QVector>

#include <cstdint>

class QDataStream;

// The record forms read accepts: 1 the oldest, 2 the legacy block form, 3 the string
// form; any other value reads only the common tail.
enum e_Format_Data_File_Link : std::int32_t {
    e_Format_Link_Ancien = 1,
    e_Format_Link_Bloc = 2,
    e_Format_Link_String = 3
};

// The list forms t_Gest_Links::read accepts.
enum e_Formats_Link : std::int32_t { e_Formats_Link_1 = 1, e_Formats_Link_2 = 2, e_Formats_Link_3 = 3 };

class t_Data_File_Link
{
public:
    t_Data_File_Link() = default;
    virtual ~t_Data_File_Link() = default;

    virtual void write(QDataStream& stream, short version);
    // With clearActive the active field is written as 0. Below version 5000 a path
    // whose block would not fit its 16-bit length is refused (FatalError "Unexpected
    // error."), and only the file-name part of the source name is written.
    virtual void write(QDataStream& stream, bool clearActive, short version);
    // Nothing changes unless the whole record was read. FatalError "Reading error." for
    // a legacy block shorter than its own 14-byte header.
    virtual void read(QDataStream& stream, short version, e_Format_Data_File_Link format);
    virtual void Update_File_Apres_Link(QString& path, bool flag) = 0;

    // A non-empty path also sets exists.
    void Set_FileLink(QString const& path);
    void Avoir_LinkFile(QString* path) const { *path = Chemin; }
    bool Fichier_Link_Existe();
    void Set_Date_Modif(unsigned long date) { Date_Modif = static_cast<std::uint32_t>(date); }
    void Set_Nom_Fichier_Original(QString name) { Nom_Fichier_Original = name; }

    // Empty, not null: a new link writes an empty string, not the null one.
    QString Chemin = QString(0, QChar());
    bool Existe = false;
    // Seconds since 1970.
    std::uint32_t Date_Modif = 0;
    bool Actif = false;
    QString Nom_Fichier_Original = QString(0, QChar());
};

// The list of a marker's links; it owns them.
class t_Gest_Links
{
public:
    t_Gest_Links() = default;
    t_Gest_Links(t_Gest_Links const&) = delete;
    t_Gest_Links& operator=(t_Gest_Links const&) = delete;
    virtual ~t_Gest_Links();

    // FatalError "Unexpected error:can not write this file!", with the count, for more
    // links than the 16-bit count holds, before anything is written.
    virtual void write(QDataStream& stream, short version);
    // Appends the links read. FatalError "Reading error." for a list form other than 1
    // to 3, before anything is read. A link whose record runs past the data is dropped
    // and ends the reading (the stream says so).
    virtual void read(QDataStream& stream, short version, e_Formats_Link format);
    virtual bool Peut_Ajouter_Link(t_Data_File_Link const& link) = 0;
    virtual t_Data_File_Link* Nouveau_Link() = 0;

    short Get_Nb_Links() const { return static_cast<short>(Links.size()); }
    // 0-based, unchecked.
    t_Data_File_Link* Get_Link_Base(short index) const { return Links[index]; }
    // The list owns the link once added. AssertionError for null; FatalError "Invalid
    // type,refused to add." for a kind the list refuses or a link it already holds, the
    // link then staying the caller's.
    void Ajouter_Link(t_Data_File_Link* link);

    bool Avec_Alerte = true;
    QVector<t_Data_File_Link*> Links;
};

namespace KivSystem {

// The link of a style to its pattern file.
class CDbMarkerFileLinkObject : public t_Data_File_Link
{
public:
    // FatalError "Unexpected error.": re-pointing a linked file is not supported.
    void Update_File_Apres_Link(QString& path, bool flag) override;

    QString Mot_De_Passe;
};

// An entry of the marker's linked-file list.
class CDbMarkFileLinkObject : public t_Data_File_Link
{
public:
    // FatalError "Unexpected error.", as for a style's link.
    void Update_File_Apres_Link(QString& path, bool flag) override;
};

class CDbMarkGestLinks : public t_Gest_Links
{
public:
    // The list, then the expand/compact flag.
    void write(QDataStream& stream, short version) override;
    void read(QDataStream& stream, short version, e_Formats_Link format) override;
    // Exactly a marker file link, not a further kind.
    bool Peut_Ajouter_Link(t_Data_File_Link const& link) override;
    t_Data_File_Link* Nouveau_Link() override;
    // 0-based. AssertionError outside the list or for another kind of link.
    CDbMarkFileLinkObject* Get_Link(short index) const;

    bool Expand_Compact = true;
};

} // namespace KivSystem
