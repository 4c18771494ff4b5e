#pragma once

// The base of a marker's content: its print record, its own general plot options, the
// versions of the file it came from and of the program that wrote it, its summary, its
// path and whether it is new. And the summary record.

#include <QDateTime>
#include <QString>

#include <boost/noncopyable.hpp>

#include <set>

class CDbID;
class QDataStream;
class t_Impression;
class t_Table_Index;

namespace KivSystem {

class CDbGeneralPlotOptions;

class SummaryInfo
{
public:
    // The program's version and the invalid date stamp.
    SummaryInfo();

    bool operator==(SummaryInfo const& other) const;
    // The date differs from the invalid stamp.
    static bool isValidStamped(QDateTime const& stamp);
    // 14 September 1752, no time: no date.
    static QDateTime const& invalidStamp();

    void write(QDataStream& stream, int version, t_Table_Index* index, bool saveCopy) const;
    void read(QDataStream& stream, int version);
    static void skip(QDataStream& stream, int version);

    int Version;
    int Version_Createur = 0;
    QString Mots_Cles;
    QDateTime Date;
    QString Commentaires;
    QString Texte_3;
    QString Texte_4;
    QString Texte_5;
};

class CDbDocument : private boost::noncopyable
{
public:
    explicit CDbDocument(bool construction);
    virtual ~CDbDocument();

    // Collects the identifiers in use; nothing here.
    virtual void Recenser_IDs_Utilises(std::set<CDbID>& ids) const;

    bool Est_Nouveau_Document() const { return Nouveau; }
    void Fixer_Nouveau_Document(bool fresh) { Nouveau = fresh; }
    short getVersionDocument() const { return Version_Document; }
    short getVersionCreateur() const { return Version_Createur; }
    void setVersions(short document, short creator)
    {
        Version_Document = document;
        Version_Createur = creator;
    }
    SummaryInfo* summaryInfo() { return &Resume; }
    void setSummaryInfo(SummaryInfo const& summary) { Resume = summary; }
    void setPlotOptions(CDbGeneralPlotOptions const& options);
    CDbGeneralPlotOptions* getPlotOptions() const { return Options_Trace; }
    // The file's complete base name; null without a path.
    QString name() const;
    void Ajouter_Dans_Liste() {}
    QString getFilePath() const { return Chemin; }
    void setFilePath(QString const& path) { Chemin = path; }

    // Owned.
    t_Impression* Impression;
    bool Construction;
    // Owned.
    CDbGeneralPlotOptions* Options_Trace = nullptr;
    short Version_Document = 0;
    short Version_Createur = 0;
    SummaryInfo Resume;
    bool Nouveau = true;
    QString Chemin;
    // Raised by several editing operations; nothing reads it.
    int Compteur_Modifications = 0;
};

// Major "." minor, a version of 999 or less being multiplied by 10 first.
QString formatVersion(int version);

} // namespace KivSystem
