#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Db;

// Meter types (表具类型列表) and their attributes (表具属性设置). Other tables name a
// type by its name and an attribute by its code, so a type that is named anywhere
// keeps its name and stays, and an attribute that meters or links name stays.

struct MeterType {
    qint64 id = 0;
    QString name;  // 表具类型
};
// In the order the rows were added (the type screen) or by name (every other list).
QList<MeterType> LoadMeterTypes(Db& db, bool byName = true);
// The type's picture; nullopt when it has none (or the row is gone).
std::optional<QByteArray> LoadMeterTypePicture(Db& db, qint64 typeId);

// Pictures are kept in memory; a file larger than this is refused.
constexpr qint64 kMaxMeterPictureBytes = 2 * 1024 * 1024;
inline const QString kMeterPictureTooLargeText = QStringLiteral("图片文件不能大于2MB，请选择较小的图片！");
inline const QString kMeterPictureUnreadableText = QStringLiteral("选择的文件不是可以显示的图片，请重新选择！");
// Reads a picture file whole: its bytes, or the message why it can't be taken.
struct MeterPictureFile {
    QByteArray bytes;
    QString problem;  // empty when the bytes are a picture that can be shown
};
MeterPictureFile ReadMeterPictureFile(const QString& path);
bool IsShowablePicture(const QByteArray& bytes);

// "计量器具类型【name】已存在"
QString MeterTypeExistsText(const QString& name);
// Adds a type; the message when the name is taken (then nothing is written).
struct MeterTypeSave {
    qint64 id = 0;      // the new or saved row
    QString problem;    // empty when saved
};
MeterTypeSave AddMeterType(Db& db, const QString& name, const std::optional<QByteArray>& picture);
// Saves a type's name and picture. A new name is refused while another type has it or
// while attributes, meters, links or readings name the type by its old name.
MeterTypeSave UpdateMeterType(Db& db, qint64 typeId, const QString& name, const std::optional<QByteArray>& picture);
// Deletes a type; refused (with the message) while anything names it.
QString DeleteMeterType(Db& db, qint64 typeId);
// Whether attributes, meters, links or readings name the type.
bool MeterTypeInUse(Db& db, const QString& name);

struct MeterAttribute {
    qint64 id = 0;
    QString code;       // 编号
    QString name;       // 属性
    bool household = false;  // 业户表
    // code, a blank, name, and "[业户用]" for a household meter attribute.
    QString line() const;
};
inline const QString kHouseholdMark = QStringLiteral("[业户用]");
// The attributes of a type, by code.
QList<MeterAttribute> LoadMeterAttributes(Db& db, const QString& typeName);
// Adds an attribute with the next code: the highest serial ever given plus one, at
// least four digits; codes are never given twice, also after a delete and when two
// workstations add at once.
MeterAttribute AddMeterAttribute(Db& db, const QString& typeName, const QString& name, bool household);
// Changes name and flag of the attribute with that code; false when it is gone.
bool UpdateMeterAttribute(Db& db, const QString& code, const QString& name, bool household);
// Deletes the attribute; refused (with the message) while meters or links name it.
QString DeleteMeterAttribute(Db& db, const QString& code);
