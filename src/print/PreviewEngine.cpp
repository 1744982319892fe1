/*
 * The constructor only passes its parent on; a QObject parent deletes its children.
 */
#include "PreviewEngine.h"

PreviewEngine::PreviewEngine(QObject *parent) : QObject(parent) {}

void PreviewEngine::closeEngine() {}
