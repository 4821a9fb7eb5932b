// The entry point: the application's title, its two windows and the message loop.
#include "app/Title.h"
#include "forms/About.h"
#include "forms/Main.h"

#include <vcl.h>

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->Title = kApplicationTitle;
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(exception);
    }
    return 0;
}
