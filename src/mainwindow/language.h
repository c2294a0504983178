#ifndef LANGUAGE_H
#define LANGUAGE_H

// The language value that every retranslation takes. The program starts in Chinese,
// its source language; English comes from the translation file.
enum LANGUAGE_NUM : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_CHINESE = 1,
};

#endif // LANGUAGE_H
