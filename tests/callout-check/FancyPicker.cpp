// The call-out check's fixture: a subclass that fills in a virtual of Picker (Picker.cpp).

#include "Picker.cpp"

class FancyPicker : public Picker
{
public:
    void shown() override;
};

void FancyPicker::shown()
{
    if (OnChange)
        OnChange(this);
}
