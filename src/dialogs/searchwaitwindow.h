#pragma once

#include "dialogs/stripdialog.h"

// Shown while a search takes long: it closes as accepted when the search is done, or as
// rejected when the user stops the search ("Abbruch", Escape or the close button).
class SearchWaitWindow : public StripDialog
{
    Q_OBJECT

public:
    explicit SearchWaitWindow(QWidget *parent = nullptr);
};
