#include "vareradform.h"

TVareRADForm::TVareRADForm(QWidget *parent)
    : QWidget(parent)
{
}

TVareRADForm::~TVareRADForm() = default;
