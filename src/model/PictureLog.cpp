#include "model/PictureLog.h"

Q_LOGGING_CATEGORY(lcPictures, "orlenby.pictures", QtInfoMsg)
