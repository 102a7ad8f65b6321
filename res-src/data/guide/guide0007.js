[
  ["showMask", 0.5],
  ["showText", "欢迎来到幸运宝箱！", 360, 300, "welcome"],
  ["showText", "每把钥匙可以打开一个宝箱", 360, 360, "key"],
  ["waitTap"],
  ["hideText", "welcome"],
  ["hideText", "key"],
  ["showText", "点一下宝箱，看看里面藏着什么", 360, 330, "tap"],
  ["waitTap"],
  ["hideText", "tap"],
  ["hideMask"]
]
