[["showMask", 0.6], ["showTouchMask", "ani/guide/spot.png", 360, 640, 0, 1, 1, "m"],
 ["waitButton", "mainui", "btn_start"], ["showText", "Tap here", 360, 500, "tip"],
 ["hideText", "tip"], ["guideEnd", [2, 31]], ["linkGuide", [60, 61, 62], [50]], ["guideWait"]]
