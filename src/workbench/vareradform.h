#pragma once

#include <QWidget>

// The workbench main window: four document editors, their tree panes, the browser view,
// the status and function-key bars, menus and actions.
class TVareRADForm : public QWidget
{
    Q_OBJECT

public:
    explicit TVareRADForm(QWidget *parent = nullptr);
    ~TVareRADForm() override;
};
