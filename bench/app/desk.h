#pragma once
// The desk window (panel 6 of "FKdx.uir"): returns when the user quits it.

void KdxBureau(int parent);
