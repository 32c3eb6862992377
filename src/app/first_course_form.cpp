// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_course_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "content/courses.h"
#include "shell/qt_text.h"

namespace zorv {

TFirstCourseForm::TFirstCourseForm(QWidget *parent) : QDialog(parent) {
    setObjectName("FirstCourseForm");
    setWindowTitle("ZORV-MTR 2.2");
    auto *layout = new QVBoxLayout(this);
    // One prompt in the four languages, in the order of the courses below it.
    auto *prompt = new QLabel(QString::fromUtf8("Choose a course · Kurs wählen · Выберите курс · Bir kurs seçin"), this);
    prompt->setObjectName("FirstCourseLabel");
    prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);
    for (const Course &course : Courses) {
        auto *button = new QPushButton(ToQString(course.ownName), this);
        button->setObjectName(QString("FirstCourseBtn%1").arg(course.keyboardNo));
        button->setAutoDefault(false);
        FirstCourseBtn[static_cast<std::size_t>(course.keyboardNo)] = button;
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, k = course.keyboardNo] {
            chosen_ = k;
            accept();
        });
    }
    // The course of a plain start has the focus: Enter takes what a plain start would.
    FirstCourseBtn[RussianCourse]->setFocus();
}

std::optional<int> AskFirstCourse() {
    TFirstCourseForm form;
    form.exec();
    return form.Chosen();
}

} // namespace zorv
