#pragma once
#include "services/form_sheet.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Db;
class QPainter;
class QPrinter;

inline const QString kTaskOrderPrintForm = QStringLiteral("frm维修服务任务单打印");

// The repair task order ("维修服务任务单") with the requester's copy ("报修凭证"): one sheet of
// 11925 by 17008 twips, laid out as texts and rules in twips from its top-left corner.

// What the service desk puts on the sheet.
struct TaskOrderValues {
    bool blank = false;  // "打印任务单": only the company and office lines
    QString number, requester, address, phone, requestTime, receptionist, appointmentTime, content;
    bool privatePlace = true;  // 自用部位, else 公共部位
    QString estate;            // 项目名称: the office's name, or the department's for 内部报修
    QString officeName, officeAddress, officeTelephone;  // the copy's office lines (empty: none)
    QString companyName, companyNameEng;
};

// A department's own layout of the service desk in 自定义打印格式.
struct ServiceDeskPrintLayout {
    QString name;                  // 格式名称
    QString header, list, footer;  // 头部, 列表, 底部: texts with [字段] places
    double paperWidthMm = 0, paperHeightMm = 0;  // 0: A4
};
// The first layout (by 格式名称) whose 使用部门 is "<dept> <name>" and whose 窗体名称 names
// frm服务受理; nullopt when the department has none.
std::optional<ServiceDeskPrintLayout> ServiceDeskLayout(Db& db, const QString& deptCode, const QString& deptName);
// The text of a layout part with its [字段] places filled from the order (编号, 报修人, 地址,
// 联系电话, 报修时间, 预约时间, 报修内容, 报修部位, 接待人, 项目名称, 管理处名称, 管理处地址,
// 管理处电话, 公司名称, 公司英文名称); an unknown place stays as it is.
QString FillLayoutPart(const QString& part, const TaskOrderValues& v);

// What the print screen takes: the order, and the department's layout when it has one.
struct TaskOrderRequest {
    TaskOrderValues values;
    std::optional<ServiceDeskPrintLayout> layout;
};

// The task order's sheet, with the request text as laid out: the task order's four lines and
// the copy's two, and the copy's font size.
struct TaskOrderSheet : FormSheet {
    TaskOrderSheet() {
        width = 11925;
        height = 17008;
    }
    QStringList orderLines, copyLines;
    double copySize = 9;
};

// The built-in sheet, filled.
TaskOrderSheet BuildTaskOrderSheet(const TaskOrderValues& v);
// A sheet of the department's layout: its parts one after another, filled.
TaskOrderSheet BuildLayoutSheet(const ServiceDeskPrintLayout& layout, const TaskOrderValues& v);
